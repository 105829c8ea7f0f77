"""A test case with the whole stand-in serving on 127.0.0.1 for its class, reset before
each test."""

import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import server  # noqa: E402


class ServedTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.backend = server.Backend()
        server.Handler.backend = cls.backend
        cls.httpd = server.Server((server.LOOPBACK, 0), server.Handler)
        threading.Thread(target=cls.httpd.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()

    def setUp(self):
        self.backend.reset()
