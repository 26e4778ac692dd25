#!/usr/bin/env bash
# The layer rules as a fast check, before anything is compiled: every include of a project
# header ("core/X.h", "support/X.h") names a folder the including folder may include, Qt headers
# appear only where the rule says Qt, and no include climbs out of its folder with "../".
# The rules are read from cmake/OstrelLayers.cmake, where the build applies the same ones.
# Files under tests/<folder> and bench/<folder> follow the rule of <folder> (plus tests/support)
# unless the table names them itself.
set -euo pipefail
cd "$(dirname "$0")/.."

rules=$(sed -nE 's/^ostrel_layer_rule\(([^)]*)\).*/\1/p' cmake/OstrelLayers.cmake)
if [ -z "$rules" ]; then
  echo "check-layers: no rules found in cmake/OstrelLayers.cmake" >&2
  exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -co --exclude-standard -- '*.h' '*.cpp')
else
  files=$(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||')
fi

# One line per include: file, line number, the included name with its delimiters.
includes=$(printf '%s\n' "$files" | xargs -d '\n' grep -HnE '^\s*#\s*include\s*[<"][^>"]+[>"]' || true)

awk -v rules="$rules" '
function rule_of(path,    best, f, n) {
  # The folder whose rule governs path, and the prefix its own headers are included with.
  best = ""
  for (f in may)
    if (index(path, f "/") == 1 && length(f) > length(best)) best = f
  if (best == "tests/support") { self = "support"; return best }
  n = split(path, part, "/")
  if ((part[1] == "tests" || part[1] == "bench") && n > 2 && best == "") {
    self = part[2]
    extra = "support"
    return (part[2] in may) ? part[2] : "-"
  }
  self = best
  return best
}
function allowed(folder, dir,    list, n, i) {
  # The feature subfolders of a folder belong to it (device/link, ui/pages).
  if (dir == self || index(dir, self "/") == 1) return 1
  if (extra != "" && dir == extra) return 1
  if (folder == "-") return 0
  n = split(may[folder], list, " ")
  for (i = 1; i <= n; i++)
    if (dir == list[i] || index(dir, list[i] "/") == 1) return 1
  return 0
}
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; i++) {
    m = split(lines[i], w, /[ \t]+/)
    list = ""
    for (j = 2; j <= m; j++) list = list (j > 2 ? " " : "") w[j]
    may[w[1]] = list
    split(w[1], top, "/")
    if (top[1] != "tests" && top[1] != "bench" && top[1] != "fuzz") project[top[1]] = 1
  }
  project["support"] = 1
  bad = 0
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  lineno = rest; sub(/:.*/, "", lineno)
  text = substr(rest, length(lineno) + 2)
  match(text, /[<"][^>"]+[>"]/)
  name = substr(text, RSTART + 1, RLENGTH - 2)
  angle = substr(text, RSTART, 1) == "<"
  extra = ""
  folder = rule_of(file)
  where = file ":" lineno ": "
  if (folder == "") { print where "no layer rule covers this folder"; bad = 1; next }
  if (name ~ /(^|\/)\.\.\//) { print where "climbs out of its folder: " name; bad = 1; next }
  if (angle && (name ~ /^Q[A-Za-z]+$/ || name ~ /^Qt[A-Za-z]*\//)) {
    if (!allowed(folder, "Qt")) { print where "Qt header below the user-interface line: " name; bad = 1 }
    next
  }
  split(name, comp, "/")
  if (!(comp[1] in project) || index(name, "/") == 0) next
  dir = name; sub(/\/[^\/]*$/, "", dir)
  if (!allowed(folder, dir)) {
    print where dir "/ is not below " (folder == "-" ? file : folder "/") ": " name; bad = 1
  }
}
END {
  if (bad) {
    print "layer check: includes that break the rules of cmake/OstrelLayers.cmake (above)"
    exit 1
  }
  print "layer check: every include follows the rules of cmake/OstrelLayers.cmake"
}' <<<"$includes"
