#!/usr/bin/env python3
"""Runs the test suite of a built tree and reports where its time goes.

Every test ctest knows (`ctest --show-only=json-v1`) is run as ctest would
run it (its command, working folder, environment, time-out and resource
locks), several at a time, and measured as a process of its own: wall time,
user and system CPU (its own and its children's). The report gives the
totals, the slowest tests by wall time and by CPU, and the test programs by
their summed CPU; every figure is also written to <build>/test-profile.tsv.

    scripts/test-profile.py [build] [-j N] [--top N] [-R regex] [-P regex]
    taskset -c 0,1 scripts/test-profile.py build -j 2    # as on a two-core machine

It needs a built tree (make build). Exit status 1 when a test failed.
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys
import threading
import time


def tests_of(build, regex, program):
    out = subprocess.run(['ctest', '--show-only=json-v1'], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    found = []
    for t in json.loads(out)['tests']:
        props = {p['name']: p['value'] for p in t.get('properties', [])}
        if props.get('DISABLED') or 'command' not in t:
            continue
        if regex and not re.search(regex, t['name']):
            continue
        if program and not re.search(program, os.path.basename(t['command'][0])):
            continue
        found.append((t['name'], t['command'], props))
    return found


def run_one(name, command, props, default_timeout):
    env = dict(os.environ)
    for item in props.get('ENVIRONMENT', []):
        key, _, value = item.partition('=')
        env[key] = value
    timeout = float(props.get('TIMEOUT', default_timeout))
    skip = props.get('SKIP_REGULAR_EXPRESSION', [])
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=props.get('WORKING_DIRECTORY'), env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    output = []
    reader = threading.Thread(target=lambda: output.append(proc.stdout.read()))
    reader.start()
    killer = threading.Timer(timeout, lambda: os.killpg(proc.pid, 9))
    killer.start()
    _, status, usage = os.wait4(proc.pid, 0)
    killer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    reader.join()
    wall = time.monotonic() - start
    text = (output[0] if output else b'').decode('utf-8', 'replace')
    # As ctest: a test whose output matches its skip pattern is skipped
    # whatever its exit status (a skipped gtest case exits with 0).
    if any(re.search(s, text) for s in skip):
        result = 'skipped'
    elif proc.returncode == 0:
        result = 'passed'
    elif wall >= timeout:
        result = 'timeout'
    else:
        result = 'failed'
    return dict(name=name, program=os.path.basename(command[0]) if command else '', wall=wall,
                user=usage.ru_utime, sys=usage.ru_stime, result=result, output=text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('build', nargs='?', default='build')
    ap.add_argument('-j', type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument('--top', type=int, default=50)
    ap.add_argument('-R', dest='regex', help='only the tests whose names match')
    ap.add_argument('-P', dest='program', help='only the tests of the programs whose names match')
    ap.add_argument('--timeout', type=float, default=600)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    os.environ.setdefault('QT_QPA_PLATFORM', 'offscreen')

    pending = collections.deque(tests_of(build, args.regex, args.program))
    total = len(pending)
    locks_held = set()
    results = []
    guard = threading.Condition()
    started = time.monotonic()

    def next_test():
        # The first waiting test whose resource locks are free (ctest's RESOURCE_LOCK).
        for i, (name, command, props) in enumerate(pending):
            locks = set(props.get('RESOURCE_LOCK', []))
            if not locks & locks_held:
                del pending[i]
                locks_held.update(locks)
                return name, command, props, locks
        return None

    def worker():
        while True:
            with guard:
                while True:
                    if not pending:
                        return
                    job = next_test()
                    if job:
                        break
                    guard.wait()
            name, command, props, locks = job
            r = run_one(name, command, props, args.timeout)
            with guard:
                locks_held.difference_update(locks)
                results.append(r)
                if r['result'] in ('failed', 'timeout'):
                    sys.stdout.write('%s: %s\n%s\n' % (r['result'].upper(), name, r['output'][-4000:]))
                sys.stdout.write('\r%d/%d' % (len(results), total))
                sys.stdout.flush()
                guard.notify_all()

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.j))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.monotonic() - started
    print()

    with open(os.path.join(build, 'test-profile.tsv'), 'w') as f:
        f.write('test\tprogram\tresult\twall_s\tuser_s\tsys_s\n')
        for r in sorted(results, key=lambda r: -r['wall']):
            f.write('%s\t%s\t%s\t%.3f\t%.3f\t%.3f\n' % (r['name'], r['program'], r['result'], r['wall'],
                                                       r['user'], r['sys']))

    user = sum(r['user'] for r in results)
    sysc = sum(r['sys'] for r in results)
    counts = collections.Counter(r['result'] for r in results)
    print('%d tests at -j%d: %s' % (len(results), args.j, ', '.join('%d %s' % (n, k) for k, n in counts.items())))
    print('wall %.0f s; CPU %.0f s (user %.0f s, system %.0f s)' % (wall, user + sysc, user, sysc))
    print('\nslowest %d by wall time (wall, user, system in s):' % args.top)
    for r in sorted(results, key=lambda r: -r['wall'])[:args.top]:
        print('  %7.1f %7.1f %7.1f  %s' % (r['wall'], r['user'], r['sys'], r['name']))
    print('\nmost CPU %d (user + system, wall in s):' % args.top)
    for r in sorted(results, key=lambda r: -(r['user'] + r['sys']))[:args.top]:
        print('  %7.1f %7.1f  %s' % (r['user'] + r['sys'], r['wall'], r['name']))
    print('\nper program (tests, wall, user, system in s):')
    per = collections.defaultdict(lambda: [0, 0.0, 0.0, 0.0])
    for r in results:
        p = per[r['program']]
        p[0] += 1
        p[1] += r['wall']
        p[2] += r['user']
        p[3] += r['sys']
    for prog, (n, w, u, s) in sorted(per.items(), key=lambda kv: -(kv[1][2] + kv[1][3])):
        print('  %5d %8.0f %8.0f %8.0f  %s' % (n, w, u, s, prog))
    return 1 if counts['failed'] or counts['timeout'] else 0


if __name__ == '__main__':
    sys.exit(main())
