#!/usr/bin/env python3
"""The headless tool's plumbing, run against the built paintcalc-cli: output that cannot be
delivered (a full disk, a closed descriptor, a non-blocking pipe with a slow reader), input that
arrives late or not at all, a line far too long, and the shapes of schedule lines a spreadsheet
writes. Each row of CASES is one case; every case runs, and the failures are listed at the end.

  tests/cli_io_test.py PAINTCALC_CLI VERSION [sanitized]
"""
import fcntl
import os
import resource
import select
import signal
import subprocess
import sys
import threading
import time

CLI = os.path.abspath(sys.argv[1])
VERSION = sys.argv[2]
SANITIZED = len(sys.argv) > 3 and sys.argv[3] in ('1', 'ON', 'on', 'sanitized')
LIMIT = 1 << 20  # the longest schedule line, in bytes
TOO_LONG = b'USAGE_ERROR line longer than 1048576 bytes\n'


def run(args, stdin=b'', **kw):
    return subprocess.run([CLI] + args, input=stdin, capture_output=True, timeout=120, **kw)


def expect(cond, what):
    if not cond:
        raise AssertionError(what)


def expect_io_error(p, what):
    expect(p.returncode == 74, f'{what}: exit {p.returncode}, not 74 (stderr {p.stderr[:200]!r})')
    expect(b'cannot write the output' in p.stderr, f'{what}: no message on standard error: {p.stderr[:200]!r}')


MODES = [(['--list'], b''), (['--describe', 'moika'], b''), (['moika', 'Edit2=1'], b''),
         (['--batch'], b'moika\tEdit2=1\n'), (['--help'], b''), (['--version'], b'')]


# ------------------------------------------------------------------------------------ output
def full_disk():
    for args, stdin in MODES:
        with open('/dev/full', 'wb') as full:
            p = subprocess.run([CLI] + args, input=stdin, stdout=full, stderr=subprocess.PIPE, timeout=60)
        expect_io_error(p, ' '.join(args) + ' >/dev/full')
        expect(b'No space left' in p.stderr, f'{args}: the message does not name the problem: {p.stderr!r}')


def closed_stdout():
    for args, stdin in MODES:
        p = subprocess.run(['bash', '-c', 'exec "$@" >&-', 'bash', CLI] + args, input=stdin,
                           stderr=subprocess.PIPE, timeout=60)
        expect_io_error(p, ' '.join(args) + ' >&-')


def nonblocking_slow_reader():
    # 20,000 answers into a non-blocking pipe that is read slowly: every one arrives, in order.
    lines = 20000
    stdin = b''.join(b'moika\tEdit2=%d\n' % k for k in range(lines))
    r, w = os.pipe()
    fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)
    p = subprocess.Popen([CLI, '--batch'], stdin=subprocess.PIPE, stdout=w, stderr=subprocess.PIPE)
    os.close(w)
    feeder = threading.Thread(target=lambda: (p.stdin.write(stdin), p.stdin.close()))
    feeder.start()
    got = bytearray()
    while True:
        chunk = os.read(r, 4096)
        if not chunk:
            break
        got += chunk
        time.sleep(0.002)
    os.close(r)
    feeder.join()
    p.wait(timeout=120)
    err = p.stderr.read()
    expect(p.returncode == 0, f'exit {p.returncode}, stderr {err[:200]!r}')
    answers = bytes(got).split(b'\n')[:-1]
    expect(len(answers) == lines, f'{len(answers)} answers of {lines}')
    expect(answers[12345] == b'RESULT Edit1=24690', f'answer 12345 is {answers[12345]!r}')


def sigpipe_stays():
    # `| head -1`: the tool ends by SIGPIPE, as any filter does.
    stdin = b'moika\tEdit2=1\n' * 200000
    p = subprocess.Popen([CLI, '--batch'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    feeder = threading.Thread(target=lambda: _try_write(p.stdin, stdin))
    feeder.start()
    first = p.stdout.readline()
    p.stdout.close()
    feeder.join()
    p.wait(timeout=60)
    expect(first == b'RESULT Edit1=2\n', f'first line {first!r}')
    expect(p.returncode == -signal.SIGPIPE, f'exit {p.returncode}, not SIGPIPE')


def _try_write(f, data):
    try:
        f.write(data)
        f.close()
    except BrokenPipeError:
        pass


# ------------------------------------------------------------------------------------- input
def late_half_line():
    # A non-blocking standard input that has "moika\tEdit2=12" now and "5\n" later: the tool
    # waits for the newline, and delivers the answer before it, before it waits.
    r, w = os.pipe()
    fcntl.fcntl(r, fcntl.F_SETFL, fcntl.fcntl(r, fcntl.F_GETFL) | os.O_NONBLOCK)
    p = subprocess.Popen([CLI, '--batch'], stdin=r, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(r)
    os.write(w, b'moika\tEdit2=1\nmoika\tEdit2=12')
    ready, _, _ = select.select([p.stdout], [], [], 10)
    expect(ready, 'the answer to the complete line was not delivered while the tool waited')
    first = os.read(p.stdout.fileno(), 4096)
    expect(first == b'RESULT Edit1=2\n', f'before the wait: {first!r}')
    time.sleep(0.3)
    expect(p.poll() is None, f'the tool did not wait for the rest of the line (exit {p.returncode})')
    os.write(w, b'5\n')
    os.close(w)
    out, err = p.communicate(timeout=60)
    expect(p.returncode == 0, f'exit {p.returncode}, stderr {err!r}')
    expect(out == b'RESULT Edit1=250\n', f'after the wait: {out!r}')


def unreadable_input():
    # Standard input that cannot be read (a folder): a message, exit 74, and no answer.
    fd = os.open('/', os.O_RDONLY)
    p = subprocess.run([CLI, '--batch'], stdin=fd, capture_output=True, timeout=60)
    os.close(fd)
    expect(p.returncode == 74, f'exit {p.returncode}')
    expect(b'cannot read the input' in p.stderr, f'stderr {p.stderr!r}')
    expect(p.stdout == b'', f'stdout {p.stdout!r}')


def huge_line():
    # A 300 MB line between two ordinary ones, from a pipe, in a limited address space: both
    # neighbours are answered, the long one is refused in its place, and it is not kept.
    size = 300 * 1000 * 1000
    limit = None if SANITIZED else 128 << 20

    def preexec():
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    p = subprocess.Popen([CLI, '--batch'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         preexec_fn=preexec)

    def feed():
        try:
            p.stdin.write(b'moika\tEdit2=1\nmoika\tEdit2=')
            block = b'1' * (1 << 20)
            for _ in range(size // len(block)):
                p.stdin.write(block)
            p.stdin.write(b'\nmoika\tEdit2=2\n')
            p.stdin.close()
        except BrokenPipeError:
            pass  # the tool ended early: its exit status says why

    feeder = threading.Thread(target=feed)
    feeder.start()
    out = p.stdout.read()
    feeder.join()
    err = p.stderr.read()
    p.wait(timeout=120)
    expect(p.returncode == 0, f'exit {p.returncode}, stderr {err[:300]!r}')
    expect(out == b'RESULT Edit1=2\n' + TOO_LONG + b'RESULT Edit1=4\n', f'answers {out[:300]!r}')


def line_limit_edges():
    # The limit counts the line without its line ending: trailing spaces are part of a number.
    line = b'moika\tEdit2=1'
    at = line + b' ' * (LIMIT - len(line))
    p = run(['--batch'], at + b'\n' + at + b'\r\n' + at + b' \n' + at + b' \r\n' + at)
    expect(p.stdout == b'RESULT Edit1=2\n' * 2 + TOO_LONG * 2 + b'RESULT Edit1=2\n', f'answers {p.stdout[:300]!r}')


# The shapes of schedule lines: standard input -> standard output of --batch.
BATCH_ROWS = [
    ('byte-order mark before the first line', b'\xef\xbb\xbfmoika\tEdit2=1\nmoika\tEdit2=2\n',
     b'RESULT Edit1=2\nRESULT Edit1=4\n'),
    ('byte-order mark on a later line', b'moika\tEdit2=1\n\xef\xbb\xbfmoika\tEdit2=2\n',
     b"RESULT Edit1=2\nUSAGE_ERROR unknown calculator '\xef\xbb\xbfmoika'\n"),
    ('a trailing tab', b'moika\tEdit2=1\t\n', b'RESULT Edit1=2\n'),
    ('two tabs in a row', b'oknarazdvizh\tEdit2=12,6\t\tEdit3=2\t\t\tCheckBox1=1\n', b'RESULT Edit4=35,28\n'),
    ('a unit and a tab only', b'moika\t\n', b'RESULT Edit1=0\n'),
    ('a field named twice', b'moika\tEdit2=1\tEdit2=2\n', b'USAGE_ERROR Edit2 is set twice\n'),
    ('a box named twice', b'oknarazdvizh\tEdit2=12,6\tEdit3=2\tCheckBox1=1\tCheckBox1=0\n',
     b'USAGE_ERROR CheckBox1 is set twice\n'),
    ('a field named twice, the second wrong', b'oknarazdvizh\tCheckBox1=1\tCheckBox1=x\n',
     b'USAGE_ERROR CheckBox1 is set twice\n'),
    ('a carriage return inside a value', b'moika\tEdit2=1\r5\r\n',
     b"CONVERT_ERROR '1\\r5' is not a valid floating point value.\n"),
    ('a NUL inside a value', b'moika\tEdit2=1\x005\n', b"CONVERT_ERROR '1\\05' is not a valid floating point value.\n"),
    ('a backslash inside a value', b'moika\tEdit2=1\\n\n',
     b"CONVERT_ERROR '1\\\\n' is not a valid floating point value.\n"),
    ('a backslash in a unit name', b'mo\\ika\tEdit2=1\n', b"USAGE_ERROR unknown calculator 'mo\\\\ika'\n"),
    ('CRLF line endings and no last newline', b'moika\tEdit2=1\r\nmoika\tEdit2=3', b'RESULT Edit1=2\nRESULT Edit1=6\n'),
    ('an empty line', b'\n', b"USAGE_ERROR unknown calculator ''\n"),
    ('no input', b'', b''),
]


def batch_rows():
    failures = []
    for name, stdin, want in BATCH_ROWS:
        p = run(['--batch'], stdin)
        if p.stdout != want or p.returncode != 0:
            failures.append(f'{name}: {p.stdout!r} (exit {p.returncode}), expected {want!r}')
    expect(not failures, '; '.join(failures))


def single_press():
    p = run(['moika', 'Edit2=1\n5'])
    expect(p.stdout == b"CONVERT_ERROR '1\\n5' is not a valid floating point value.\n" and p.returncode == 2,
           f'a newline in an argument: {p.stdout!r} exit {p.returncode}')
    p = run(['moika', 'Edit2=1', 'Edit2=2'])
    expect(p.returncode == 64 and p.stdout == b'' and b'Edit2 is set twice' in p.stderr,
           f'a field named twice: exit {p.returncode}, stderr {p.stderr!r}')
    p = run(['--version'])
    expect(p.stdout == b'paintcalc-cli ' + VERSION.encode() + b'\n' and p.returncode == 0, f'--version: {p.stdout!r}')
    p = run(['--help'])
    expect(p.stdout.startswith(b'usage: paintcalc-cli') and p.returncode == 0 and p.stderr == b'',
           f'--help: {p.stdout!r} exit {p.returncode}')
    p = run(['--bogus'])
    expect(p.returncode == 64 and p.stdout == b'' and p.stderr.startswith(b'usage:'), f'--bogus: exit {p.returncode}')


CASES = [full_disk, closed_stdout, nonblocking_slow_reader, sigpipe_stays, late_half_line, unreadable_input,
         huge_line, line_limit_edges, batch_rows, single_press]


def main():
    failed = 0
    for case in CASES:
        try:
            case()
            print(f'ok    {case.__name__}')
        except Exception as e:  # noqa: BLE001 - every case runs; its failure is reported
            failed += 1
            print(f'FAIL  {case.__name__}: {e}')
    print(f'cli-io: {len(CASES) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
