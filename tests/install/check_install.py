#!/usr/bin/env python3
"""The programs as the desktop and the package manager see them.

  check_install.py entries SOURCE_DIR
      each desktop entry passes desktop-file-validate (no errors, warnings
      or hints) and says what the desktop needs to show and start it
  check_install.py tree BUILD_DIR CMAKE
      `cmake --install` of the build into a temporary DESTDIR installs the
      three programs, their entries and their icons at every size, and
      nothing else
  check_install.py package BUILD_DIR CPACK VERSION
      `cpack -G DEB` with the build's CPack configuration makes one package
      with the same files under /usr, its dependencies worked out from the
      binaries, the programs stripped

A tool that is missing (desktop-file-validate, cpack, dpkg-deb,
dpkg-shlibdeps) fails the check: scripts/deps installs them.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib
from dataclasses import dataclass, field

# The sizes desktops ask the hicolor theme for.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


@dataclass(frozen=True)
class Program:
    name: str  # the entry's file name without .desktop, and the icon's name
    source_entry: str  # the entry's path in the source tree
    executable: str
    categories: frozenset
    mime_types: frozenset = field(default_factory=frozenset)


PROGRAMS = (
    Program("calculator", "calculator/calculator.desktop", "calculator",
            frozenset({"Utility", "Calculator"})),
    Program("plotvane", "chart/plotvane.desktop", "Plotvane",
            frozenset({"Office", "Chart"})),
    Program("quillmark", "editor/quillmark.desktop", "Quillmark",
            frozenset({"Office", "WordProcessor"}),
            frozenset({"application/rtf", "text/rtf", "text/plain"})),
)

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
    files = set()
    for p in PROGRAMS:
        files.add(f"{prefix}/bin/{p.executable}")
        files.add(f"{prefix}/share/applications/{p.name}.desktop")
        for side in ICON_SIZES:
            files.add(f"{prefix}/share/icons/hicolor/{side}x{side}/apps/{p.name}.png")
    return files


def compare_file_sets(what, found, expected):
    for path in sorted(expected - found):
        fail(f"{what}: {path} is missing")
    for path in sorted(found - expected):
        fail(f"{what}: {path} should not be there (only the programs, "
             "their entries and icons are installed)")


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
        ("MimeType", semicolon_list(keys.get("MimeType", "")) == program.mime_types,
         "declares " + (";".join(sorted(program.mime_types)) or "no types")),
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


def install_tree(build_dir, cmake):
    with tempfile.TemporaryDirectory(prefix="suite-install-") as destdir:
        env = dict(os.environ, DESTDIR=destdir)
        result = run([cmake, "--install", build_dir, "--prefix", "/usr"], env=env)
        if result.returncode != 0:
            fail("cmake --install failed:\n" + result.stdout + result.stderr)
            return
        check_tree(destdir, "usr", "cmake --install")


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


def check_package(build_dir, cpack, version):
    config = os.path.join(build_dir, "CPackConfig.cmake")
    with tempfile.TemporaryDirectory(prefix="suite-package-") as out:
        result = run([cpack, "-G", "DEB", "--config", config, "-B", out])
        debs = [n for n in os.listdir(out) if n.endswith(".deb")]
        if result.returncode != 0 or len(debs) != 1:
            fail(f"cpack made {len(debs)} packages (exit status {result.returncode}):\n"
                 + result.stdout + result.stderr)
            return
        deb = os.path.join(out, debs[0])

        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        fields = (
            ("Package", lambda v: v == PACKAGE_NAME, PACKAGE_NAME),
            ("Version", lambda v: v == version or v.startswith(version + "-"),
             f"the project's version {version}"),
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
        for program in PROGRAMS:
            exe = os.path.join(root, "usr/bin", program.executable)
            if os.path.isfile(exe):
                kept = {".symtab", ".debug_info"} & set(elf_section_names(exe))
                if kept:
                    fail(f"package: usr/bin/{program.executable} is not stripped ({', '.join(sorted(kept))})")


def main(argv):
    commands = {
        "entries": (check_entries, 1),
        "tree": (install_tree, 2),
        "package": (check_package, 3),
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
