#!/usr/bin/env python3
"""Only the platform layer sees SDL, OpenGL and curl.

Fails when a source file outside platform/ includes one of their headers,
directly or through a header of the project. The platform's own tests and
benchmarks are exempt: they drive SDL directly.

Usage: check_layering.py SOURCE_DIR | --self-test
"""

import os
import re
import sys
import tempfile

SOURCE_EXTENSIONS = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# SDL (<SDL.h>, <SDL_video.h>, <SDL2/...>), OpenGL and its loaders, curl.
FORBIDDEN = re.compile(r"^(SDL2?/|SDL(_\w+)?\.h$|GL/|GLES\d*/|EGL/|KHR/|curl/)")
SKIPPED_FOLDERS = {".git", "build"}


def platform_benchmarks(root):
    """Sources of the benchmarks declared in bench/platform_*.cmake."""
    found = set()
    bench = os.path.join(root, "bench")
    if not os.path.isdir(bench):
        return found
    for name in os.listdir(bench):
        if name.startswith("platform_") and name.endswith(".cmake"):
            with open(os.path.join(bench, name), encoding="utf-8") as f:
                for source in re.findall(r"([\w./-]+\.cpp)", f.read()):
                    found.add("bench/" + os.path.basename(source))
    return found


def exempt(path, benchmarks):
    return path.startswith("platform/") or path.startswith("tests/platform/") or path in benchmarks


def sources(root):
    for folder, children, files in os.walk(root):
        children[:] = sorted(c for c in children if c not in SKIPPED_FOLDERS and not c.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def resolve(root, path, quote, name):
    """A project file for an include, or None for a system header."""
    if quote != '"':
        return None
    for candidate in (os.path.join(os.path.dirname(path), name), name):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def violations(root):
    """(file, forbidden header, chain of project headers) for every file
    outside the platform that reaches one; and the number of files and of
    forbidden includes inside the platform seen, to show the scan worked."""
    files = list(sources(root))
    edges = {}
    direct = {}
    for path in files:
        edges[path] = []
        direct[path] = []
        for quote, name in includes(root, path):
            if FORBIDDEN.match(name):
                direct[path].append(name)
            else:
                target = resolve(root, path, quote, name)
                if target:
                    edges[path].append(target)

    reach = {}  # path -> (header, chain) of the first forbidden header reached, or None

    def first_forbidden(path, visiting):
        if path in reach:
            return reach[path]
        if direct.get(path):
            reach[path] = (direct[path][0], [])
            return reach[path]
        visiting.add(path)
        found = None
        for target in edges.get(path, []):
            if target in visiting:
                continue
            hit = first_forbidden(target, visiting)
            if hit:
                found = (hit[0], [target] + hit[1])
                break
        visiting.discard(path)
        reach[path] = found
        return found

    benchmarks = platform_benchmarks(root)
    found = []
    platform_hits = 0
    for path in files:
        if exempt(path, benchmarks):
            platform_hits += len(direct[path]) if path.startswith("platform/") else 0
            continue
        hit = first_forbidden(path, set())
        if hit:
            found.append((path, hit[0], hit[1]))
    return found, len(files), platform_hits


def report(found):
    for path, header, chain in found:
        through = " (through " + " -> ".join(chain) + ")" if chain else ""
        print(f"{path}: includes <{header}>{through}; only platform/ may")


def check(root):
    found, count, platform_hits = violations(root)
    if platform_hits == 0:
        print(f"no include of SDL, OpenGL or curl found in {root}/platform: wrong folder?")
        return 1
    report(found)
    if found:
        print(f"{len(found)} file(s) outside platform/ see SDL, OpenGL or curl")
        return 1
    print(f"{count} files checked: only platform/ sees SDL, OpenGL and curl")
    return 0


def self_test():
    tree = {
        "platform/window/window.cpp": "#include <SDL.h>\n",
        "platform/window/window.h": "#pragma once\nstruct Window;\n",
        "platform/window/events.h": '#pragma once\n#include <SDL_events.h>\n',
        "platform/http/http.cpp": "#include <curl/curl.h>\n",
        "tests/platform/window_test.cpp": "#include <SDL2/SDL.h>\n",
        "bench/platform_gpu.cmake": "add_executable(b ${CMAKE_CURRENT_LIST_DIR}/gpu_bench.cpp)\n",
        "bench/gpu_bench.cpp": "#include <SDL.h>\n",
        "bench/scene_bench.cpp": "#include <GL/gl.h>\n",
        "engine/clean.cpp": '#include "platform/window/window.h"\n// #include <SDL.h> in a comment\n',
        "engine/leak.h": '#pragma once\n#include "platform/window/events.h"\n',
        "engine/user.cpp": '#include "leak.h"\n',
        "game/net.cpp": "  #  include <curl/curl.h>\n",
        "gui/draw.cpp": "#include <EGL/egl.h>\n",
        "build/test/generated.cpp": "#include <SDL.h>\n",
    }
    want = {
        ("bench/scene_bench.cpp", "GL/gl.h", ()),
        ("engine/leak.h", "SDL_events.h", ("platform/window/events.h",)),
        ("engine/user.cpp", "SDL_events.h", ("engine/leak.h", "platform/window/events.h")),
        ("game/net.cpp", "curl/curl.h", ()),
        ("gui/draw.cpp", "EGL/egl.h", ()),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found, _, _ = violations(root)
        got = {(path, header, tuple(chain)) for path, header, chain in found}
        if got != want:
            print("the check found:")
            report(found)
            print("missed:", sorted(want - got), "wrongly found:", sorted(got - want))
            return 1
        if check(root) != 1:
            print("the check passed a tree with faults")
            return 1
    print("the check finds every include of SDL, OpenGL and curl outside platform/")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(self_test() if sys.argv[1] == "--self-test" else check(sys.argv[1]))
