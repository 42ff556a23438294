"""The real Unicode Han database 15.0 as published text, opened by the module
and by the tool."""

import json
import random

import varnok
from conftest import run_cli


def test_real_text_gives_the_tools_records_and_binary(cli, unihan_15_text, tmp_path):
    db = varnok.Database(unihan_15_text)
    sample = random.Random(15).sample(list(db), 200)
    result = run_cli(cli, "--db", unihan_15_text, "query", "--json", *[f"U+{cp:04X}" for cp in sample])
    assert result.returncode == 0, result.stderr
    assert [db[cp].to_dict() for cp in sample] == json.loads(result.stdout)

    db.save(tmp_path / "module.bin")
    built = run_cli(cli, "build", "-o", str(tmp_path / "tool.bin"), unihan_15_text)
    assert built.returncode == 0, built.stderr
    assert (tmp_path / "module.bin").read_bytes() == (tmp_path / "tool.bin").read_bytes()
