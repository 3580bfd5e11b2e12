#!/usr/bin/env bash
# Compiles the reverb engine's sources for 64-bit ARM (objects only, nothing linked
# or run), with the flags of build-tests: a quick check that the engine holds no
# x86-only code outside a guard. Needs Debian's g++-aarch64-linux-gnu and a
# configured build-tests (./build.sh test, or cmake -B build-tests).
#   tools/check_aarch64_engine.sh [build dir] [extra compiler flags, e.g. -DSYLVANE_PORTABLE_SIMD=1]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build-tests}"
shift || true
compiler=aarch64-linux-gnu-g++
command -v "$compiler" >/dev/null || { echo "$compiler is missing: apt-get install g++-aarch64-linux-gnu" >&2; exit 2; }

# The cross compiler does not search /usr/include: give it xsimd's headers alone.
headers="$(mktemp -d)"
trap 'rm -rf "$headers"' EXIT
ln -s /usr/include/xsimd "$headers/xsimd"

# Each engine source with its flags, minus the output, the x86 -m options and the source itself.
mapfile -t lines < <(python3 - "$build/compile_commands.json" <<'PY'
import json, shlex, sys
# build-tests is an x86-64 build: its x86 kernels are left out, and the choice of target and
# the NEON kernels are compiled as an aarch64 configure would list them.
def flags_of(entry):
    words = shlex.split(entry["command"])[1:]
    kept, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w in ("-o", "-c"):
            skip = w == "-o"
        elif w == "-DSYLVANE_DIFFUSER_X86=1":
            kept.append("-DSYLVANE_DIFFUSER_NEON=1")
        elif not w.startswith("-m") and w != entry["file"]:
            kept.append(w)
    return " ".join(shlex.quote(k) for k in kept)

for entry in json.load(open(sys.argv[1])):
    if "/SylvaneEngine.dir/" not in entry.get("output", entry["command"]):
        continue
    if entry["file"].endswith(("DiffuserKernelsSse2.cpp", "DiffuserKernelsAvx2.cpp")):
        continue
    print(entry["file"] + "\t" + flags_of(entry))
    if entry["file"].endswith("DiffuserKernelsPortable.cpp"):
        print(entry["file"].replace("Portable", "Neon") + "\t" + flags_of(entry))
PY
)

failed=0
for line in "${lines[@]}"; do
    file="${line%%$'\t'*}"
    read -r -a flags <<<"$(eval echo "${line#*$'\t'}")"
    if "$compiler" "${flags[@]}" -isystem "$headers" "$@" -c "$file" -o /dev/null 2>"$headers/errors"; then
        echo "ok      ${file#$here/}"
    else
        echo "FAILED  ${file#$here/}: $(grep -m1 'error' "$headers/errors")"
        failed=1
    fi
done
exit $failed
