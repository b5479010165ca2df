#!/usr/bin/env python3
"""Packs the data folder for both browser builds: rowerek.data and the script that loads it into
the game's file system before main runs. The page's thread loads it; the threads' workers, which
share the page's files, skip it.
Usage: pack_data.py FILE_PACKAGER DATA_DIR OUT.data OUT_LOADER.js"""
import os
import subprocess
import sys


def main():
    packager, data, out, loader = sys.argv[1:5]
    tmp = loader + ".tmp"
    subprocess.run([sys.executable, packager, out, "--preload", f"{data}@/data", "--no-node", f"--js-output={tmp}"],
                   check=True)
    with open(tmp) as f:
        code = f.read()
    os.remove(tmp)
    with open(loader, "w") as f:
        f.write("if (typeof importScripts !== 'function') {\n" + code + "\n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
