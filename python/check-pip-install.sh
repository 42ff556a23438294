#!/usr/bin/env bash
# Installs the module as a user would: a fresh virtual environment that sees
# Debian's packages (pybind11, setuptools), pip install --no-build-isolation
# from the checkout, without network; then imports it from elsewhere and
# queries the bundled database.
#   python/check-pip-install.sh [PYTHON]     (default /usr/bin/python3)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
python="${1:-/usr/bin/python3}"
venv="$(mktemp -d)"
trap 'rm -rf "$venv"' EXIT

echo "-- venv with $("$python" --version) and its system site packages"
"$python" -m venv --system-site-packages "$venv"
echo "-- pip install --no-build-isolation $repo"
PIP_NO_INDEX=1 "$venv/bin/pip" install --no-build-isolation --no-index --quiet "$repo"

cd "$venv"
"$venv/bin/python" - <<'PY'
import importlib.metadata
import os
import varnok

assert varnok.__file__.startswith(os.environ.get("VIRTUAL_ENV", os.getcwd())), varnok.__file__
db = varnok.Database()
print(f"-- {varnok.DEFAULT_DATABASE}: {os.path.getsize(varnok.DEFAULT_DATABASE):,} bytes, "
      f"{len(db):,} code points, {len(db.blocks())} blocks")
assert db["我"].readings["kMandarin"] == ["wǒ"]
# The module's version is the package's, both taken from the CMake project.
assert varnok.__version__ == importlib.metadata.version("varnok"), varnok.__version__
assert os.path.exists(os.path.join(os.path.dirname(varnok.DEFAULT_DATABASE), "LICENSE-UNICODE.txt"))
PY
"$venv/bin/python" -m varnok 辻
echo "-- pip install check passed"
