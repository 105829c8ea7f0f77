// Processor time spent by every process of the setting: the benchmarks run in a PID
// namespace of their own (e2e/run.sh), so /proc holds the application, its web and
// compositor processes, the X server and the driver, and nothing of other work on the
// machine. Summed over threads, so a software renderer's helper threads count too.
import fs from 'node:fs';

const TICK_MS = 10; // USER_HZ is 100 on Linux

export function processorMs() {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      // The fields after the command's closing parenthesis; utime and stime are the
      // 14th and 15th of the whole line.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // a process that ended meanwhile
    }
  }
  return ticks * TICK_MS;
}
