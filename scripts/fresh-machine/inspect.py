#!/usr/bin/env python3
"""Helpers of scripts/check-fresh-machine; standard library only.

  presets PRESETS_JSON            one line per non-hidden configure preset:
                                  NAME, tab, "tests" or "no-tests"
  readme-command README PRESETS   the first README command's configure presets
                                  ("preset NAME") and build targets ("target NAME"),
                                  and the second's test preset ("test-preset NAME")
  targets BUILD GOAL...           small targets that stand for GOALs in BUILD
  audit BUILD SOURCE LISTED       (inside a root) the Debian packages of every
                                  file outside SOURCE and BUILD that the build
                                  read; fails on those LISTED does not bring
  diagnose LOG ROOT LISTS_DIR     which packages a failed configure (LOG) missed,
                                  looked up in ROOT (a root with every list)
"""

import glob
import json
import os
import re
import shlex
import subprocess
import sys
from collections import defaultdict

# --- presets ---------------------------------------------------------------


def _cache_value(value):
    if isinstance(value, dict):
        value = value.get("value")
    if isinstance(value, bool):
        return "ON" if value else "OFF"
    return str(value)


def _resolved_presets(path):
    with open(path, encoding="utf-8") as f:
        presets = {p["name"]: p for p in json.load(f).get("configurePresets", [])}

    def cache(name, seen=()):
        preset = presets[name]
        parents = preset.get("inherits", [])
        if isinstance(parents, str):
            parents = [parents]
        merged = {}
        # The first parent wins over later ones, the preset over all of them.
        for parent in reversed(parents):
            if parent not in seen:
                merged.update(cache(parent, seen + (name,)))
        merged.update(preset.get("cacheVariables", {}))
        return merged

    return presets, cache


def cmd_presets(path):
    presets, cache = _resolved_presets(path)
    for name, preset in presets.items():
        if preset.get("hidden"):
            continue
        # Unset means the option's default, which is ON.
        tests = _cache_value(cache(name).get("TAVRIN_BUILD_TESTS", "ON")).upper()
        off = tests in ("OFF", "0", "NO", "FALSE", "N", "IGNORE", "") or tests.endswith("-NOTFOUND")
        print(f"{name}\t{'no-tests' if off else 'tests'}")


def cmd_readme_command(readme, presets_path):
    blocks, inside = [], False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```sh"):
                blocks.append([])
                inside = True
            elif line.startswith("```"):
                inside = False
            elif inside:
                blocks[-1].append(line)
    if not blocks:
        sys.exit("inspect: README has no sh block")
    with open(presets_path, encoding="utf-8") as f:
        build_presets = {p["name"]: p.get("configurePreset") for p in json.load(f).get("buildPresets", [])}
    words = shlex.split("".join(blocks[0]).replace("&&", " && "))
    configure, targets = [], []
    for i, word in enumerate(words):
        if word == "--preset" and i + 1 < len(words):
            name = words[i + 1]
            is_build = i >= 1 and words[i - 1] == "--build"
            name = build_presets.get(name, name) if is_build else name
            if name not in configure:
                configure.append(name)
        elif word == "--target":
            for target in words[i + 1:]:
                if target.startswith("-") or target == "&&":
                    break
                targets.append(target)
    for name in configure:
        print(f"preset {name}")
    for name in targets:
        print(f"target {name}")
    # The second command runs scripts/test, whose preset is its first argument
    # (ci when it names none).
    if len(blocks) > 1:
        words = shlex.split("".join(blocks[1]).replace("&&", " && "))
        for i, word in enumerate(words):
            if word == "scripts/test":
                following = words[i + 1] if i + 1 < len(words) else "&&"
                print(f"test-preset {following if following != '&&' else 'ci'}")


# --- targets ---------------------------------------------------------------


def _codemodel(build):
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]
    with open(index, encoding="utf-8") as f:
        objects = json.load(f)["objects"]
    model = next(o for o in objects if o["kind"] == "codemodel")
    with open(os.path.join(reply, model["jsonFile"]), encoding="utf-8") as f:
        configuration = json.load(f)["configurations"][0]
    targets = {}
    for entry in configuration["targets"]:
        with open(os.path.join(reply, entry["jsonFile"]), encoding="utf-8") as f:
            targets[entry["id"]] = json.load(f)
    return targets


def cmd_targets(build, goals):
    targets = _codemodel(build)
    by_name = {t["name"]: t for t in targets.values()}

    def own_sources(target):
        # Translation units the project wrote (relative paths are in the source
        # tree), whether compiled alone or in a unity file; not the precompiled
        # header's anchor under cmake/.
        return [s for s in target.get("sources", [])
                if not os.path.isabs(s["path"]) and not s["path"].startswith("cmake/")
                and s["path"].endswith((".cpp", ".cc", ".cxx", ".c"))]

    chosen = []
    for goal in goals:
        target = by_name.get(goal)
        if target is None:
            continue
        if target["type"] != "EXECUTABLE":
            chosen.append(goal)
            continue
        # An executable stands for the smallest library it links, directly or
        # not, that no other goal stands for: its compile needs the same
        # precompiled header, code generators and third-party headers.
        closure, todo = {}, [d["id"] for d in target.get("dependencies", [])]
        while todo:
            ident = todo.pop()
            if ident not in closure:
                closure[ident] = targets[ident]
                todo.extend(d["id"] for d in targets[ident].get("dependencies", []))
        libraries = [t for t in closure.values()
                     if t["type"] == "STATIC_LIBRARY" and own_sources(t) and t["name"] not in chosen]
        if libraries:
            chosen.append(min(libraries, key=lambda t: (len(own_sources(t)), t["name"]))["name"])
    for name in dict.fromkeys(chosen):
        print(name)


# --- audit -----------------------------------------------------------------

PATH_RE = re.compile(r"(?<![\w.-])/(?:usr|lib|lib64|bin|sbin|etc|opt)/[\w.+@%,=~/-]+")


def _paths_in(text):
    return {os.path.normpath(p) for p in PATH_RE.findall(text)}


def _read_paths(build):
    paths = set()
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    for line in deps.splitlines():
        if line.startswith("    "):
            paths.add(os.path.normpath(line.strip()))
    files = [os.path.join(build, "build.ninja"), os.path.join(build, "CMakeFiles", "rules.ninja"),
             os.path.join(build, "compile_commands.json")]
    files += glob.glob(os.path.join(build, "**", "AutogenInfo.json"), recursive=True)
    for name in files:
        if os.path.exists(name):
            with open(name, encoding="utf-8", errors="replace") as f:
                paths |= _paths_in(f.read())
    # The CMake packages found (PACKAGE_DIR entries), also those only probed:
    # what they find switches parts of the build on.
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            match = re.match(r"\w+_DIR:PATH=(/.+)$", line.strip())
            if match and os.path.isdir(match.group(1)):
                for name in os.listdir(match.group(1)):
                    if name.lower().endswith(("config.cmake", "-config.cmake")):
                        paths.add(os.path.join(match.group(1), name))
    return {p for p in paths if os.path.isfile(p)}


def _owners(paths):
    """Path -> set of package names, from one dpkg-query call."""
    owners = defaultdict(set)
    if not paths:
        return owners
    out = subprocess.run(["dpkg-query", "-S", *sorted(paths)], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("diversion by"):
            continue
        packages, sep, path = line.partition(": ")
        if sep and path in paths:
            owners[path] |= {p.strip().split(":")[0] for p in packages.split(",")}
    return owners


def _installed():
    """Installed packages: name -> (depends names and alternatives, essential)."""
    packages, provides = {}, defaultdict(set)
    with open("/var/lib/dpkg/status", encoding="utf-8") as f:
        stanzas = f.read().split("\n\n")
    for stanza in stanzas:
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith((" ", "\t")) and key:
                fields[key] += " " + line.strip()
            elif ":" in line:
                key, _, value = line.partition(":")
                fields[key] = value.strip()
        if not fields.get("Status", "").endswith(" installed"):
            continue
        name = fields["Package"]
        groups = []
        for field in ("Pre-Depends", "Depends"):
            for group in filter(None, (g.strip() for g in fields.get(field, "").split(","))):
                groups.append([re.split(r"[\s(:]", alt.strip())[0] for alt in group.split("|")])
        essential = fields.get("Essential") == "yes" or fields.get("Priority") == "required"
        packages[name] = (groups, essential)
        for item in filter(None, (p.strip() for p in fields.get("Provides", "").split(","))):
            provides[re.split(r"[\s(:]", item)[0]].add(name)
    return packages, provides


def _closure(roots, packages, provides):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in ({name} & packages.keys()) | provides.get(name, set()):
            if real in seen:
                continue
            seen.add(real)
            for group in packages[real][0]:
                todo.extend(group)
    return seen


def cmd_audit(build, source, listed_file):
    with open(listed_file, encoding="utf-8") as f:
        listed = {line.strip() for line in f if line.strip()}
    inside = (os.path.normpath(source) + "/", os.path.normpath(build) + "/")
    paths = {p for p in _read_paths(build) if not p.startswith(inside)}
    owners = _owners(paths)
    # Paths no package names as such: alternatives and merged-/usr links.
    retry = {}
    for path in paths - owners.keys():
        for other in (os.path.realpath(path), path[4:] if path.startswith("/usr/") else "/usr" + path):
            retry.setdefault(other, path)
    for other, owned in _owners(set(retry)).items():
        owners[retry[other]] |= owned
    unowned = sorted(paths - owners.keys())

    packages, provides = _installed()
    essential = {n for n, (_, e) in packages.items() if e}
    allowed = _closure(listed | essential, packages, provides)
    needed = defaultdict(list)
    for path, owned in owners.items():
        if not owned & allowed:
            for package in owned:
                needed[package].append(path)

    used = set().union(*owners.values()) if owners else set()
    print(f"audit: {len(paths)} files outside the source and build trees, from {len(used)} packages"
          + (f"; {len(unowned)} files of no package (e.g. {unowned[0]})" if unowned else ""))
    print(f"audit: packages read: {' '.join(sorted(used))}")
    for package in sorted(needed):
        files = sorted(needed[package])
        print(f"audit: NOT LISTED: {package}, needed by {len(files)} files:")
        for path in files[:6]:
            print(f"audit:     {path}")
        if len(files) > 6:
            print(f"audit:     … and {len(files) - 6} more")
    sys.exit(1 if needed else 0)


# --- diagnose --------------------------------------------------------------

CMAKE_DIRS = ["usr/lib/x86_64-linux-gnu/cmake", "usr/lib/cmake", "usr/share/cmake", "usr/share/*/cmake",
              "usr/lib/x86_64-linux-gnu/*/cmake"]


def _missing_files(log):
    """(what, candidate paths) for each thing the configure log says it missed."""
    wanted = []
    for name in dict.fromkeys(re.findall(r'package configuration file provided by\s+"([^"]+)"', log)):
        patterns = [f"{d}/**/{n}" for d in CMAKE_DIRS
                    for n in (f"{name}Config.cmake", f"{name.lower()}-config.cmake")]
        wanted.append((f"CMake package {name}", patterns))
    for name in dict.fromkeys(re.findall(r"Could NOT find (\w+)", log)):
        wanted.append((f"CMake package {name} (a Find module)", []))
    for var, names in re.findall(r"Could not find (\w+) using the following files:\s*(\S+)", log):
        wanted.append((f"header {names} ({var})", [f"usr/include/{n}" for n in names.split(",")]))
    for var, names in re.findall(r"Could not find (\w+) using the following names:\s*(\S+)", log):
        wanted.append((f"program {names} ({var})",
                       [f"usr/bin/{n}" for n in names.split(",")]))
    for target, path in re.findall(r'imported target\s+"([^"]+)"\s+references the file\s+"([^"]+)"', log):
        wanted.append((f"{path} (imported by {target})", [path.lstrip("/")]))
    return wanted


def _lists_of(lists_dir):
    where = defaultdict(list)
    for name in sorted(glob.glob(os.path.join(lists_dir, "*.txt"))):
        with open(name, encoding="utf-8") as f:
            for line in f:
                package = line.split("#")[0].strip()
                if package:
                    where[package].append(os.path.basename(name))
    return where


def _owner_in(root, path):
    command = ["dpkg-query", "-S", path]
    if root != "/":
        command = ["chroot", root] + command
    out = subprocess.run(command, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if not line.startswith("diversion by") and ": " in line:
            return line.split(": ")[0].split(":")[0]
    return None


def cmd_diagnose(log_file, root, lists_dir):
    with open(log_file, encoding="utf-8", errors="replace") as f:
        log = f.read()
    where = _lists_of(lists_dir)
    found_any = False
    for what, patterns in _missing_files(log):
        found_any = True
        answer = None
        for base, label in ((root, "a root with every list"), ("/", "this host")):
            for pattern in patterns:
                hits = sorted(glob.glob(os.path.join(base, pattern), recursive=True))
                for hit in hits:
                    package = _owner_in(base, "/" + os.path.relpath(hit, base))
                    if package:
                        answer = (package, label)
                        break
                if answer:
                    break
            if answer:
                break
        if answer is None:
            print(f"diagnose: missing {what}: no package found (apt-file search tells which ships it)")
            continue
        package, label = answer
        lists = where.get(package)
        listed = f"listed in {', '.join('scripts/packages/' + l for l in lists)}" if lists else "in no list"
        if lists and all(l.startswith("test") for l in lists):
            listed += ", a test list that scripts/setup without --test leaves out"
        print(f"diagnose: missing {what}: package {package} ({listed}; found in {label})")
    if not found_any:
        print("diagnose: no missing package recognised in the configure output")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "presets":
        cmd_presets(*args)
    elif command == "readme-command":
        cmd_readme_command(*args)
    elif command == "targets":
        cmd_targets(args[0], args[1:])
    elif command == "audit":
        cmd_audit(*args)
    elif command == "diagnose":
        cmd_diagnose(*args)
    else:
        sys.exit(f"inspect: unknown command {command}")


if __name__ == "__main__":
    main()
