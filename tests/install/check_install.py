#!/usr/bin/env python3
"""The programs as the desktop and the package manager see them.

  check_install.py entries SOURCE_DIR
      each desktop entry passes desktop-file-validate (no errors, warnings
      or hints) and says what the desktop needs to show and start it
  check_install.py tree BUILD_DIR CMAKE
      `cmake --install` of the build into a temporary DESTDIR installs the
      three programs, their entries, their icons at every size, their
      manual pages and AppStream entries, the copyright file and the
      changelog, and nothing else
  check_install.py manpages BUILD_DIR CMAKE
      each installed manual page, English and Russian, is compressed as
      Debian wants, renders with `man --warnings` without a warning and has
      the sections and the files it must name
  check_install.py appstream BUILD_DIR CMAKE
      each installed AppStream entry passes `appstreamcli validate --no-net`
      and names the program's installed desktop entry and command
  check_install.py package BUILD_DIR CPACK VERSION
      `cpack -G DEB` with the build's CPack configuration makes one package
      with the same files under /usr, its dependencies worked out from the
      binaries, the programs stripped, the version that of a native package
      and the same in the changelog
  check_install.py lintian BUILD_DIR CPACK
      lintian finds no error and no warning in that package
  check_install.py run SOURCE_DIR BUILD_DIR NINJA
      scripts/run builds the one program it starts (its dry run), and that
      program's build in BUILD_DIR reads no test's or benchmark's file

A tool that is missing (desktop-file-validate, cpack, dpkg-deb,
dpkg-shlibdeps, man, appstreamcli, lintian) fails the check: scripts/deps
installs them.
"""

import contextlib
import gzip
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib
from dataclasses import dataclass

# The sizes desktops ask the hicolor theme for.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


@dataclass(frozen=True)
class Program:
    name: str  # the entry's file name without .desktop, and the icon's name
    source_entry: str  # the entry's path in the source tree
    executable: str  # the command, and the CMake target that builds it
    build_path: str  # the executable's path in a build folder
    categories: frozenset
    files: tuple  # what the manual page's FILES section must name


PROGRAMS = (
    Program("calculator", "calculator/calculator.desktop", "calculator",
            "calculator/calculator", frozenset({"Utility", "Calculator"}),
            ("Вычисления.txt",)),
    Program("plotvane", "chart/plotvane.desktop", "Plotvane",
            "chart/Plotvane", frozenset({"Office", "Chart"}),
            ("Plotvane.bmp",)),
    Program("quillmark", "editor/quillmark.desktop", "Quillmark",
            "editor/Quillmark", frozenset({"Office", "WordProcessor"}),
            ("*.rtf", "*.txt", "АРОР.HLP")),
)

# The manual page folders, and the section titles each language's pages use.
MAN_LANGUAGES = {
    "": ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES"),
    "ru": ("ИМЯ", "ОБЗОР", "ОПИСАНИЕ", "ФАЙЛЫ"),
}


def appstream_id(program):
    return f"org.example.desksuite.{program.name}"


def man_page(prefix, language, program):
    folder = f"{prefix}/share/man/{language}/man1" if language else f"{prefix}/share/man/man1"
    return f"{folder}/{program.executable}.1.gz"


DOC_DIR = "share/doc/desk-suite"

# Libraries the programs link, by the Debian package that has them.
LINKED_PACKAGES = ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                   "libqt6widgets6", "libqt6printsupport6")
LINKED_PATTERNS = (r"libjpeg[0-9a-z.-]*",)

PACKAGE_NAME = "desk-suite"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(args, **kwargs):
    """Runs a tool; a missing tool is a failure of the check, not a skip."""
    try:
        return subprocess.run(args, capture_output=True, text=True, **kwargs)
    except FileNotFoundError:
        print(f"FAIL: {args[0]} is not installed (scripts/deps installs it)")
        sys.exit(1)


def expected_files(prefix):
    """Every file the install rules must install, relative to DESTDIR."""
    files = {f"{prefix}/{DOC_DIR}/copyright", f"{prefix}/{DOC_DIR}/changelog.gz"}
    for p in PROGRAMS:
        files.add(f"{prefix}/bin/{p.executable}")
        files.add(f"{prefix}/share/applications/{p.name}.desktop")
        files.add(f"{prefix}/share/metainfo/{appstream_id(p)}.metainfo.xml")
        for language in MAN_LANGUAGES:
            files.add(man_page(prefix, language, p))
        for side in ICON_SIZES:
            files.add(f"{prefix}/share/icons/hicolor/{side}x{side}/apps/{p.name}.png")
    return files


def compare_file_sets(what, found, expected):
    for path in sorted(expected - found):
        fail(f"{what}: {path} is missing")
    for path in sorted(found - expected):
        fail(f"{what}: {path} should not be there (only the programs and "
             "the files that describe them to the desktop and the system are installed)")


# ---- desktop entries ------------------------------------------------------

def read_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def semicolon_list(value):
    return frozenset(item for item in value.split(";") if item)


def has_cyrillic(text):
    return re.search("[\u0400-\u04ff]", text or "") is not None


def check_entry(path, program):
    where = os.path.basename(path)
    result = run(["desktop-file-validate", path])
    output = (result.stdout + result.stderr).strip()
    if result.returncode != 0 or output:
        fail(f"{where}: desktop-file-validate says:\n{output}")

    keys = read_entry(path)
    rules = (
        ("Type", keys.get("Type") == "Application", "is an application"),
        ("Name[ru]", has_cyrillic(keys.get("Name[ru]")), "a Russian name"),
        ("Comment[ru]", has_cyrillic(keys.get("Comment[ru]")), "a Russian comment"),
        ("Terminal", keys.get("Terminal") == "false", "runs without a terminal"),
        # The programs take no arguments: no field codes, nothing but the name.
        ("Exec", keys.get("Exec") == program.executable,
         f"starts {program.executable} with no arguments"),
        ("Icon", keys.get("Icon") == program.name,
         f"names the theme icon {program.name}"),
        ("Categories", semicolon_list(keys.get("Categories", "")) == program.categories,
         "lists " + ";".join(sorted(program.categories))),
        # Offered under "Open with", a program that reads no file name would
        # start empty and leave the file unopened.
        ("MimeType", "MimeType" not in keys, "no MIME types: the program takes no file argument"),
    )
    for key, ok, meaning in rules:
        if not ok:
            fail(f"{where}: {key}={keys.get(key, '<absent>')!r}, expected: {meaning}")


def check_entries(source_dir):
    for program in PROGRAMS:
        path = os.path.join(source_dir, program.source_entry)
        if os.path.basename(path) != program.name + ".desktop":
            fail(f"{program.source_entry}: the entry is not named {program.name}.desktop")
        if not os.path.isfile(path):
            fail(f"{program.source_entry} is missing")
            continue
        check_entry(path, program)


# ---- icons ----------------------------------------------------------------

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba_png(path):
    """(width, height, pixels as rows of RGBA bytes) of an 8-bit RGBA PNG, or
    an error text."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG file"
    pos, header, idat = 8, None, b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        return "no image header"
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        return f"not 8-bit RGBA (depth {depth}, colour type {colour}); an icon needs an alpha channel"
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def check_icon(path, side, what):
    image = read_rgba_png(path)
    if isinstance(image, str):
        fail(f"{what}: {image}")
        return
    width, height, rows = image
    if (width, height) != (side, side):
        fail(f"{what}: {width} x {height} pixels in the {side}x{side} folder")
        return
    alphas = [row[i + 3] for row in rows for i in range(0, len(row), 4)]
    colours = {bytes(row[i:i + 3]) for row in rows for i in range(0, len(row), 4) if row[i + 3] == 255}
    opaque = sum(a == 255 for a in alphas) / len(alphas)
    clear = sum(a == 0 for a in alphas) / len(alphas)
    # A picture on a transparent ground: mostly drawn, some of it clear, in
    # more than a couple of colours.
    if opaque < 0.4:
        fail(f"{what}: only {opaque:.0%} of the pixels are drawn")
    if clear == 0:
        fail(f"{what}: no transparent pixel; the icon is a filled square")
    if len(colours) < 4:
        fail(f"{what}: only {len(colours)} colours")


# ---- the installed tree and the package -----------------------------------

def files_under(root):
    found = set()
    for directory, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), root))
    return found


def check_tree(root, prefix, what):
    """Checks the files under root (a DESTDIR or an unpacked package)."""
    compare_file_sets(what, files_under(root), expected_files(prefix))
    for program in PROGRAMS:
        exe = os.path.join(root, prefix, "bin", program.executable)
        if os.path.isfile(exe):
            with open(exe, "rb") as f:
                if f.read(4) != b"\x7fELF":
                    fail(f"{what}: {prefix}/bin/{program.executable} is not an executable")
            if not os.access(exe, os.X_OK):
                fail(f"{what}: {prefix}/bin/{program.executable} is not executable")
        entry = os.path.join(root, prefix, "share/applications", program.name + ".desktop")
        if not os.path.isfile(entry):
            continue
        keys = read_entry(entry)
        # What the desktop looks up: the program on the PATH, the icon in
        # the theme at every size.
        if not os.path.isfile(os.path.join(root, prefix, "bin", keys.get("Exec", ""))):
            fail(f"{what}: {program.name}.desktop starts {keys.get('Exec')!r}, which is not installed")
        icon = keys.get("Icon", "")
        for side in ICON_SIZES:
            png = os.path.join(root, prefix, f"share/icons/hicolor/{side}x{side}/apps/{icon}.png")
            if os.path.isfile(png):
                check_icon(png, side, f"{what}: {side}x{side}/apps/{icon}.png")
            else:
                fail(f"{what}: {program.name}.desktop names the icon {icon!r}, "
                     f"which has no {side}x{side} picture")


@contextlib.contextmanager
def installed(build_dir, cmake):
    """A temporary DESTDIR with the build installed under /usr, or None."""
    with tempfile.TemporaryDirectory(prefix="suite-install-") as destdir:
        env = dict(os.environ, DESTDIR=destdir)
        result = run([cmake, "--install", build_dir, "--prefix", "/usr"], env=env)
        if result.returncode != 0:
            fail("cmake --install failed:\n" + result.stdout + result.stderr)
            yield None
        else:
            yield destdir


def install_tree(build_dir, cmake):
    with installed(build_dir, cmake) as destdir:
        if destdir:
            check_tree(destdir, "usr", "cmake --install")


# ---- manual pages ---------------------------------------------------------

def check_gzip_header(path, what):
    """Compressed as Debian policy asks: at the most (-9) and with no name or
    time stored (-n), so the bytes depend on the page alone."""
    with open(path, "rb") as f:
        header = f.read(10)
    if header[:3] != b"\x1f\x8b\x08":
        fail(f"{what}: not gzip data")
        return False
    flags, mtime, extra = header[3], struct.unpack_from("<I", header, 4)[0], header[8]
    if flags & 0x08 or mtime != 0:
        fail(f"{what}: gzip stored a file name or time (compress with gzip -n)")
    if extra != 2:
        fail(f"{what}: not compressed at the highest level (gzip -9)")
    return True


def check_manual_pages(build_dir, cmake):
    with installed(build_dir, cmake) as destdir:
        if not destdir:
            return
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANPAGER="cat", PAGER="cat")
        env.pop("MANOPT", None)
        for program in PROGRAMS:
            for language, sections in MAN_LANGUAGES.items():
                relative = man_page("usr", language, program)
                path = os.path.join(destdir, relative)
                if not os.path.isfile(path):
                    fail(f"{relative} is not installed")
                    continue
                if not check_gzip_header(path, relative):
                    continue
                result = run(["man", "--warnings", "-l", path], env=env)
                if result.returncode != 0 or result.stderr.strip():
                    fail(f"{relative}: man --warnings says (exit status {result.returncode}):\n"
                         + result.stderr)
                text = result.stdout
                headings = [line.strip() for line in text.splitlines() if re.match(r"\S", line)]
                for section in sections:
                    if section not in headings:
                        fail(f"{relative}: no {section} section")
                files_part = text.split(sections[3], 1)[-1]
                for name in program.files:
                    if name not in files_part:
                        fail(f"{relative}: FILES does not name {name}")
                # The whatis line apropos and lintian read: "command - summary".
                whatis = run(["lexgrog", path]).stdout
                if f'"{program.executable} - ' not in whatis:
                    fail(f"{relative}: the NAME line gives no whatis entry for "
                         f"{program.executable}: {whatis.strip()}")
                if language and not has_cyrillic(text.split(sections[1], 1)[0]):
                    fail(f"{relative}: the NAME line is not in Russian")


# ---- AppStream ------------------------------------------------------------

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def texts_by_language(root, tag):
    return {element.get(XML_LANG, ""): (element.text or "").strip() for element in root.findall(tag)}


def check_metainfo(path, program, root_dir, what):
    result = run(["appstreamcli", "validate", "--no-net", "--no-color", path])
    complaints = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    if result.returncode != 0 or complaints:
        fail(f"{what}: appstreamcli validate --no-net says (exit status {result.returncode}):\n"
             + result.stdout + result.stderr)
    root = ElementTree.parse(path).getroot()
    launchables = [(e.get("type"), (e.text or "").strip()) for e in root.findall("launchable")]
    names = texts_by_language(root, "name")
    summaries = texts_by_language(root, "summary")
    desktop_entry = os.path.join(root_dir, "usr/share/applications", program.name + ".desktop")
    rules = (
        ("id", root.findtext("id") == appstream_id(program), appstream_id(program)),
        ("type", root.get("type") == "desktop-application", "desktop-application"),
        ("launchable", launchables == [("desktop-id", program.name + ".desktop")],
         f"the desktop entry {program.name}.desktop"),
        ("launchable", os.path.isfile(desktop_entry), "an installed desktop entry"),
        ("provides", root.findtext("provides/binary") == program.executable,
         f"the command {program.executable}"),
        ("name", names.get("") and has_cyrillic(names.get("ru")), "English and Russian names"),
        ("summary", summaries.get("") and has_cyrillic(summaries.get("ru")),
         "English and Russian summaries"),
        ("description", root.find("description/p") is not None, "a description"),
        ("screenshot", (root.findtext("screenshots/screenshot/image") or "").startswith("https://"),
         "a picture's address"),
        ("content_rating", root.find("content_rating[@type='oars-1.1']") is not None, "OARS 1.1"),
        ("metadata_license", root.findtext("metadata_license") == "CC0-1.0", "CC0-1.0"),
        # The SPDX name of the licence the copyright file gives as Expat.
        ("project_license", root.findtext("project_license") == "MIT", "MIT, as in the copyright file"),
    )
    for key, ok, meaning in rules:
        if not ok:
            fail(f"{what}: {key} is not {meaning}")


def check_appstream(build_dir, cmake):
    with installed(build_dir, cmake) as destdir:
        if not destdir:
            return
        for program in PROGRAMS:
            relative = f"usr/share/metainfo/{appstream_id(program)}.metainfo.xml"
            path = os.path.join(destdir, relative)
            if os.path.isfile(path):
                check_metainfo(path, program, destdir, relative)
            else:
                fail(f"{relative} is not installed")


def elf_section_names(path):
    """Section names of a 64-bit little-endian ELF file."""
    with open(path, "rb") as f:
        data = f.read()
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_offset = headers[shstrndx][4]
    names = []
    for name, *_ in headers:
        end = data.index(b"\0", names_offset + name)
        names.append(data[names_offset + name:end].decode())
    return names


def package_depends(deb):
    """Package names in the Depends field (alternatives included)."""
    result = run(["dpkg-deb", "-f", deb, "Depends"])
    names = set()
    for alternative in re.split(r"[,|]", result.stdout):
        alternative = alternative.strip()
        if alternative:
            names.add(re.split(r"[\s(:]", alternative, 1)[0])
    return names


@contextlib.contextmanager
def made_package(build_dir, cpack):
    """(the .deb cpack makes from the build's configuration in a temporary
    folder, that folder), or (None, None)."""
    config = os.path.join(build_dir, "CPackConfig.cmake")
    with tempfile.TemporaryDirectory(prefix="suite-package-") as out:
        result = run([cpack, "-G", "DEB", "--config", config, "-B", out])
        debs = [n for n in os.listdir(out) if n.endswith(".deb")]
        if result.returncode != 0 or len(debs) != 1:
            fail(f"cpack made {len(debs)} packages (exit status {result.returncode}):\n"
                 + result.stdout + result.stderr)
            yield None, None
        else:
            yield os.path.join(out, debs[0]), out


def changelog_version(path):
    """The version of the changelog's newest entry."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        first = f.readline()
    match = re.match(r"desk-suite \(([^()\s]+)\) \S+; urgency=\S+$", first.strip())
    return match.group(1) if match else None


def check_package(build_dir, cpack, version):
    with made_package(build_dir, cpack) as (deb, out):
        if deb:
            check_package_contents(deb, out, version)


def check_package_contents(deb, out, version):
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    fields = (
        ("Package", lambda v: v == PACKAGE_NAME, PACKAGE_NAME),
        # A native package: the project's version with no Debian revision.
        ("Version", lambda v: v == version, f"the project's version {version}"),
        ("Architecture", lambda v: v == arch, arch),
        ("Maintainer", lambda v: re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", v),
         "a name and an address"),
        ("Section", lambda v: v != "", "a section"),
        ("Description", lambda v: "\n" in v.strip() and v.split("\n")[0].strip() != "",
         "a summary line and a long description"),
    )
    for name, ok, meaning in fields:
        value = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        if not ok(value):
            fail(f"package field {name}: {value!r}, expected {meaning}")

    depends = package_depends(deb)
    for package in LINKED_PACKAGES:
        if package not in depends:
            fail(f"Depends does not name {package}: {sorted(depends)}")
    for pattern in LINKED_PATTERNS:
        if not any(re.fullmatch(pattern, d) for d in depends):
            fail(f"Depends names no {pattern} package: {sorted(depends)}")

    # Unpacked, it holds what the install rules install, under /usr.
    root = os.path.join(out, "root")
    result = run(["dpkg-deb", "-x", deb, root])
    if result.returncode != 0:
        fail("dpkg-deb -x failed:\n" + result.stderr)
        return
    check_tree(root, "usr", "package")
    changelog = os.path.join(root, "usr", DOC_DIR, "changelog.gz")
    if os.path.isfile(changelog) and check_gzip_header(changelog, "package: changelog.gz"):
        logged = changelog_version(changelog)
        if logged != version:
            fail(f"package: the changelog's newest entry is version {logged!r}, not {version}")
    copyright_file = os.path.join(root, "usr", DOC_DIR, "copyright")
    if os.path.isfile(copyright_file):
        with open(copyright_file, encoding="utf-8") as f:
            text = f.read()
        if not text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"):
            fail("package: the copyright file is not in the machine-readable format")
        if not re.search(r"^Files: \*\nCopyright: .+\nLicense: Expat$", text, re.MULTILINE):
            fail("package: the copyright file gives no copyright and licence for all files")
        if not re.search(r"^License: Expat\n ", text, re.MULTILINE):
            fail("package: the copyright file does not hold the licence's text")
    for program in PROGRAMS:
        exe = os.path.join(root, "usr/bin", program.executable)
        if os.path.isfile(exe):
            # .comment and .note too, as Debian's own packages strip them.
            kept = {".symtab", ".debug_info", ".comment", ".note"} & set(elf_section_names(exe))
            if kept:
                fail(f"package: usr/bin/{program.executable} is not stripped ({', '.join(sorted(kept))})")


def check_lintian(build_dir, cpack):
    with made_package(build_dir, cpack) as (deb, _):
        if not deb:
            return
        result = run(["lintian", "--display-info", "--tag-display-limit", "0",
                      "--fail-on", "error,warning", deb])
        tags = [line for line in result.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
        for line in tags:
            print(line)
        complaints = [line for line in tags if line.startswith(("E: ", "W: "))]
        for line in complaints:
            fail("lintian: " + line)
        # 2 is a finding at the levels above; anything else is lintian itself
        # failing, which would otherwise pass for a clean package.
        if result.returncode not in (0, 2) or (result.returncode == 2) != bool(complaints):
            fail(f"lintian failed (exit status {result.returncode}):\n" + result.stdout + result.stderr)


# ---- scripts/run ----------------------------------------------------------

def check_run(source_dir, build_dir, ninja):
    script = os.path.join(source_dir, "scripts", "run")
    for program in PROGRAMS:
        result = run([script, "--dry-run", program.name])
        if result.returncode != 0:
            fail(f"scripts/run --dry-run {program.name} failed:\n" + result.stdout + result.stderr)
            continue
        commands = [shlex.split(line) for line in result.stdout.splitlines() if line.strip()]
        builds = [c[:2] + [os.path.realpath(c[2])] + c[3:] for c in commands
                  if c[:2] == ["cmake", "--build"] and len(c) > 2]
        wanted = ["cmake", "--build", os.path.realpath(os.path.join(source_dir, "build")),
                  "--target", program.executable]
        if builds != [wanted]:
            fail(f"scripts/run {program.name} builds {builds}, expected only {shlex.join(wanted)}")
        started = os.path.realpath(os.path.join(source_dir, "build", program.build_path))
        if not commands or [os.path.realpath(c) for c in commands[-1]] != [started]:
            fail(f"scripts/run {program.name} ends with {commands[-1:]}, expected {started}")

        # What building that target reads, all the way down: the program's
        # own sources and libraries, nothing from the tests or benchmarks.
        result = run([ninja, "-C", build_dir, "-t", "inputs", program.executable])
        if result.returncode != 0:
            fail(f"ninja -t inputs {program.executable} failed:\n" + result.stdout + result.stderr)
            continue
        inputs = result.stdout.split()
        if not any(f"/{program.executable}.dir/" in i and i.endswith(".o") for i in inputs):
            fail(f"ninja -t inputs {program.executable} lists none of the program's own objects: "
                 "not what a build of it runs")
        for path in inputs:
            absolute = os.path.normpath(os.path.join(build_dir, path))
            parts = set()
            for top in (build_dir, source_dir):
                relative = os.path.relpath(absolute, top)
                if not relative.startswith(".."):
                    parts.add(relative.split(os.sep)[0])
            if parts & {"tests", "bench", "fuzz"} or re.search(r"lib(gtest|gmock|benchmark)", path):
                fail(f"building {program.executable} builds or reads {path}")


def main(argv):
    commands = {
        "entries": (check_entries, 1),
        "tree": (install_tree, 2),
        "manpages": (check_manual_pages, 2),
        "appstream": (check_appstream, 2),
        "package": (check_package, 3),
        "lintian": (check_lintian, 2),
        "run": (check_run, 3),
    }
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        print(__doc__)
        return 2
    check, _ = commands[argv[1]]
    check(*argv[2:])
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
