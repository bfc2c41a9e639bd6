#!/usr/bin/env python3
"""Installs the built editor into a scratch DESTDIR as `cmake --install` does
and checks what lands there: the desktop entry passes desktop-file-validate
and lists, for every extension the shipped syntaxes claim, a MIME type that
the desktop's shared MIME database gives that extension; the program runs
from its link on the PATH with the shipped packages and the windows' icons
beside it; the icons have their sizes; and the uninstall script leaves nothing behind.

    tests/scripts/install_test.py SOURCE-ROOT BUILD-DIR
"""

import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile

GLOBS = "/usr/share/mime/globs2"
ALIASES = "/usr/share/mime/aliases"
PREFIX = "/usr/local"
ICON_SIZES = (16, 32, 48, 128)
# Extensions the desktop entry does not claim, though a shipped syntax reads
# them: the MIME database files them under another kind of program.
NOT_CLAIMED = {
    "ts": "video (MPEG transport streams) and Qt translations, never TypeScript",
    "mts": "video (MPEG transport streams)",
    "svg": "an image: image viewers open it first",
    "desktop": "a launcher, which the desktop runs rather than opens",
}

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)


def files_below(root):
    out = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = f.read()
    return out


def syntax_extensions(packages):
    """Every extension a shipped syntax lists."""
    found = set()
    for folder, _, names in os.walk(packages):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(".tmLanguage"):
                with open(path, "rb") as f:
                    found.update(plistlib.load(f).get("fileTypes", []))
            elif name.endswith(".corvane-syntax"):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                block = re.search(r"^file_extensions:\n((?:  - .*\n)+)", text, re.M)
                if block:
                    found.update(line.strip()[2:] for line in block.group(1).splitlines())
    return found


def mime_types_by_glob():
    """For each "*.ext" glob of the shared MIME database, the types of its
    highest weight."""
    best = {}
    with open(GLOBS, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split(":")
            if len(parts) < 3 or not parts[2].startswith("*."):
                continue
            weight, mime, ext = int(parts[0]), parts[1], parts[2][2:]
            if ext not in best or weight > best[ext][0]:
                best[ext] = (weight, {mime})
            elif weight == best[ext][0]:
                best[ext][1].add(mime)
    return {ext: types for ext, (_, types) in best.items()}


def canonical_types():
    """Each alias of the shared MIME database with the type it stands for."""
    with open(ALIASES, encoding="utf-8") as f:
        return dict(line.split() for line in f if len(line.split()) == 2)


def desktop_mime_types(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("MimeType="):
                return set(t for t in line.strip()[len("MimeType="):].split(";") if t)
    return set()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def main():
    source, build = sys.argv[1], sys.argv[2]
    packages = os.path.join(source, "packages")
    with tempfile.TemporaryDirectory() as destdir:
        env = dict(os.environ, DESTDIR=destdir)
        subprocess.run(["cmake", "--install", build, "--prefix", PREFIX], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        root = destdir + PREFIX
        home = os.path.join(root, "lib", "corvane_text")

        desktop = os.path.join(root, "share", "applications", "corvane_text.desktop")
        validated = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        check(validated.returncode == 0 and "error" not in validated.stdout, "desktop-file-validate: " + validated.stdout)

        aliases = canonical_types()
        listed = set(aliases.get(t, t) for t in desktop_mime_types(desktop))
        by_glob = mime_types_by_glob()
        claimed = set()
        for ext in sorted(syntax_extensions(packages)):
            types = by_glob.get(ext, set())
            claimed |= types
            if ext in NOT_CLAIMED:
                check(not types & listed, "*.%s is claimed, though %s" % (ext, NOT_CLAIMED[ext]))
                continue
            check(not types or types & listed, "*.%s is %s, none of which the desktop entry lists" % (ext, sorted(types)))
        stray = listed - claimed - {"text/plain"}
        check(not stray, "MIME types no shipped syntax opens: %s" % sorted(stray))

        program = os.path.join(root, "bin", "corvane_text")
        check(os.path.islink(program) and os.path.realpath(program) == os.path.realpath(os.path.join(home, "corvane_text")),
              "bin/corvane_text does not lead to lib/corvane_text/corvane_text")
        ran = subprocess.run([program, "--version"], capture_output=True, text=True)
        check(ran.returncode == 0 and ran.stdout.startswith("Corvane Text Build"), "the installed program: %r" % (ran,))
        for part in ("plugin_runner-3.14", "corvane_elevated_copy", "Lib/python314/corvane/__init__.py"):
            check(os.path.exists(os.path.join(home, part)), part + " is not installed")

        shipped, installed = files_below(packages), files_below(os.path.join(home, "Packages"))
        check(sorted(shipped) == sorted(installed), "the installed packages differ in their files")
        check(all(installed.get(path) == data for path, data in shipped.items()), "an installed package file differs")

        for size in ICON_SIZES:
            icon = os.path.join(root, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "corvane_text.png")
            check(os.path.exists(icon) and png_size(icon) == (size, size), "no %d-pixel icon" % size)
            # The windows' own icons, beside the program.
            own = os.path.join(home, "Icon", "%dx%d" % (size, size), "corvane-text.png")
            check(os.path.exists(own) and png_size(own) == (size, size), "no %d-pixel window icon" % size)
        page = os.path.join(root, "share", "man", "man1", "corvane_text.1")
        shown = subprocess.run(["man", "-l", "-P", "cat", page], capture_output=True, text=True, env=dict(env, MANWIDTH="80"))
        check(shown.returncode == 0 and "corvane_text - a programmer's text editor" in shown.stdout, "the man page")

        subprocess.run(["cmake", "-DMANIFEST=" + os.path.join(build, "install_manifest.txt"), "-P",
                        os.path.join(source, "desktop", "uninstall.cmake")], env=env, check=True)
        left = [os.path.join(folder, name) for folder, _, names in os.walk(destdir) for name in names]
        check(not left, "left after uninstalling: %s" % left[:5])
        check(not os.path.exists(home), "lib/corvane_text is left after uninstalling")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


sys.exit(main())
