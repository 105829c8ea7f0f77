"""The stand-in stops when it is told to, whenever the signal comes."""

import os
import subprocess
import sys
import unittest

STANDIN = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The signal comes while the main thread holds the lock of the event it waits on, as it
# does for a moment on every turn of its timed wait: the handler runs right there.
SIGNAL_DURING_THE_WAIT = f"""
import signal, sys
sys.path.insert(0, {STANDIN!r})
import server
stop = server.StopRequest()
stop.install()
with stop.stdin_closed._cond:
    signal.raise_signal(signal.SIGTERM)
stop.wait()
"""


class Stop(unittest.TestCase):
    def test_a_signal_that_comes_inside_the_wait_stops_it(self):
        try:
            done = subprocess.run([sys.executable, "-c", SIGNAL_DURING_THE_WAIT], timeout=10, capture_output=True)
        except subprocess.TimeoutExpired:
            self.fail("the signal handler waited for the lock its own thread held")
        self.assertEqual(done.returncode, 0, done.stderr.decode())


if __name__ == "__main__":
    unittest.main()
