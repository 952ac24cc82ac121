#!/usr/bin/python3
"""Writes FILE.br and FILE.gz beside each FILE named, at the strongest
settings, the same bytes for the same file: the gzip header carries no name
and no time. A compressed copy that would not be smaller is written anyway,
so that every text file has both and a server need not guess."""
import gzip
import os
import sys

import brotli


def write(path, data):
    # Whole or not at all: a server never sends half a file.
    part = path + '.part'
    with open(part, 'wb') as out:
        out.write(data)
    os.replace(part, path)


def main(names):
    for name in names:
        with open(name, 'rb') as f:
            data = f.read()
        write(name + '.br', brotli.compress(data, quality=11))
        write(name + '.gz', gzip.compress(data, compresslevel=9, mtime=0))


if __name__ == '__main__':
    main(sys.argv[1:])
