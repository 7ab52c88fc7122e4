#!/usr/bin/env python3
"""A folder that answers slowly, as a network folder on a bad line does: a FUSE
file system whose every look-up and listing waits DELAY seconds before it
answers that nothing is there (the root folder alone exists and is empty).

Usage: slow_fs.py MOUNTPOINT [DELAY] [COUNT_FILE]   (runs in the foreground until
unmounted: fusermount3 -u MOUNTPOINT; COUNT_FILE, when given, holds the number of
questions answered so far). Needs /dev/fuse and Debian's python3-fusepy."""

import errno
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations  # Debian: python3-fusepy


class Slow(Operations):
    def __init__(self, delay: float, count_file: str | None):
        self.delay = delay
        self.count_file = count_file
        self.count = 0

    def answered(self):
        self.count += 1
        if self.count_file:
            with open(self.count_file, "w") as f:
                f.write(str(self.count))

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        time.sleep(self.delay)
        self.answered()
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        time.sleep(self.delay)
        if path != "/":
            raise FuseOSError(errno.ENOENT)
        return [".", ".."]


if __name__ == "__main__":
    delay = float(sys.argv[2]) if len(sys.argv) > 2 else 0.5
    FUSE(Slow(delay, sys.argv[3] if len(sys.argv) > 3 else None), sys.argv[1], foreground=True, nothreads=False,
         allow_other=True)
