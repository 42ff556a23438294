"""Makes the bundled database: the just-built extension imports the committed
Unicode 17.0 text and writes the binary database into the package's data/
folder, beside the Unicode license. pip's build (setup.py) and the CMake
build both call it, so that both packages hold the same file.

    python3 python/build_database.py EXTENSION TEXT.xz LICENSE PACKAGE_DIR
"""

import importlib.util
import lzma
import os
import shutil
import sys
import tempfile

DATABASE_NAME = "unihan-17.0.bin"


def load_extension(path):
    module_location = importlib.util.spec_from_file_location("varnok._varnok", path)
    module = importlib.util.module_from_spec(module_location)
    module_location.loader.exec_module(module)
    return module


def build_database(extension, text_xz, license_file, package_dir):
    native = load_extension(extension)
    target = os.path.join(package_dir, "data")
    os.makedirs(target, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        text = os.path.join(scratch, "unihan.txt")
        with lzma.open(text_xz) as packed, open(text, "wb") as plain:
            shutil.copyfileobj(packed, plain)
        native.Database(text).save(os.path.join(target, DATABASE_NAME))
    shutil.copy(license_file, target)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    build_database(*sys.argv[1:])
