#!/usr/bin/python3
"""A slow source for tests: a read-only passthrough of a real folder, mounted
with FUSE, whose reads take as long as asked.

    /usr/bin/python3 slowfs.py BACKING MOUNTPOINT [--delay S] [--rate B]
                     [--max-read B] [--grow-after-first-read B] [--uninterruptible]

It runs in the foreground until unmounted (fusermount -u MOUNTPOINT) and
writes one line to standard output when the mount is ready ("mounted"),
when each read request begins ("read PATH OFFSET SIZE") and when the kernel
interrupts one ("interrupted PATH"), so that a test can act while a read is
under way. The kernel splits a read call into requests of at most 128 KiB
(less with --max-read); each request sleeps on its own. A request the kernel interrupts (its reading thread got a signal) ends with
EINTR at once, as a well-behaved network file system's does; with
--uninterruptible it is served to its end, and its program cannot end
before, not even when killed: the kernel waits for the answer.

A source that changes during its copy: --grow-after-first-read B appends B
bytes to the backing file once its first read has been served, so the file
is longer than it was when opened. For other changes, a second process may
change BACKING at any time, for example when the "read" line appears; the
mount shows the backing folder as it is at each request.

Needs Debian's python3-fusepy (libfuse2), /dev/fuse and fusermount.
"""

import argparse
import errno
import os
import sys
import threading
import time

import fusepy


class SlowPassthrough(fusepy.Operations):
    use_ns = True

    def __init__(self, backing, delay, rate, grow, interruptible):
        self.backing = os.path.realpath(backing)
        self.interruptible = interruptible
        self.delay = delay
        self.rate = rate
        self.grow = grow
        self.grown = set()
        self.guard = threading.Lock()

    def _real(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def _say(self, line):
        with self.guard:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()

    def init(self, path):
        self._say("mounted")

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._real(path))
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)
        attrs = {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size")}
        for key in ("st_atime", "st_mtime", "st_ctime"):
            attrs[key] = getattr(st, key + "_ns")
        return attrs

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._real(path))

    def readlink(self, path):
        return os.readlink(self._real(path))

    def statfs(self, path):
        st = os.statvfs(self._real(path))
        return {key: getattr(st, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail",
            "f_files", "f_ffree", "f_favail", "f_flag", "f_namemax")}

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        self._say("read %s %d %d" % (path, offset, size))
        self._wait(path, self.delay + (size / self.rate if self.rate else 0))
        data = os.pread(fh, size, offset)
        self._grow_once(path)
        return data

    def _wait(self, path, seconds):
        """Sleeps, unless the kernel interrupts the request (its program got a
        signal): that is said ("interrupted PATH") and, unless uninterruptible,
        ends the request with EINTR."""
        end = time.monotonic() + seconds
        said = False
        while time.monotonic() < end:
            if not said and fusepy._libfuse.fuse_interrupted():
                said = True
                self._say("interrupted %s" % path)
                if self.interruptible:
                    raise fusepy.FuseOSError(errno.EINTR)
            time.sleep(min(0.02, max(0.0, end - time.monotonic())))

    def _grow_once(self, path):
        if not self.grow:
            return
        with self.guard:
            if path in self.grown:
                return
            self.grown.add(path)
        with open(self._real(path), "ab") as backing:
            backing.write(b"+" * self.grow)

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("backing", help="the real folder shown")
    parser.add_argument("mountpoint")
    parser.add_argument("--delay", type=float, default=0.0,
                        help="seconds each read request sleeps")
    parser.add_argument("--rate", type=float, default=0.0,
                        help="bytes per second each read request is held to (0: no limit)")
    parser.add_argument("--max-read", type=int, default=0,
                        help="the largest read request in bytes (0: the kernel's)")
    parser.add_argument("--grow-after-first-read", type=int, default=0, metavar="BYTES",
                        help="append BYTES to each backing file after its first read")
    parser.add_argument("--uninterruptible", action="store_true",
                        help="finish each read request even when the kernel interrupts it")
    args = parser.parse_args()

    options = {"foreground": True, "ro": True, "direct_io": True}
    if args.max_read:
        options["max_read"] = args.max_read
    ops = SlowPassthrough(args.backing, args.delay, args.rate, args.grow_after_first_read,
                          not args.uninterruptible)
    fusepy.FUSE(ops, args.mountpoint, **options)


if __name__ == "__main__":
    main()
