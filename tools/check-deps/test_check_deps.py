"""Tests of check_deps on small source trees: python3 -m unittest discover tools/check-deps"""
import io
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

import check_deps


def tree(files: dict[str, str]) -> Path:
    root = Path(tempfile.mkdtemp())
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    return root


def run(*args: str) -> tuple[int, str]:
    out = io.StringIO()
    with redirect_stdout(out), redirect_stderr(out):
        code = check_deps.main(list(args))
    return code, out.getvalue()


class CheckDepsTest(unittest.TestCase):
    def test_loops_fail_and_name_the_files_that_close_them(self):
        root = tree({
            "a/x.hpp": '#include "b/y.hpp"\n',
            "b/y.hpp": '#include "c/z.hpp"\n',
            "c/z.cpp": '#include "a/x.hpp"\n#include <vector>\n',
        })
        code, out = run(str(root))
        self.assertEqual(code, 1)
        self.assertIn("a -> b -> c -> a", out)
        self.assertIn("c -> a: c/z.cpp", out)

    def test_one_way_tree_passes_and_ignores_outside_headers(self):
        root = tree({
            "main.cpp": '#include "app/app.hpp"\n',
            "app/app.hpp": '#include "core/x.hpp"\n#include "korvi/common/result.hpp"\n',
            "core/x.hpp": '#include "core/y.hpp"\n#include "local.hpp"\n',
        })
        self.assertEqual(run(str(root))[0], 0)
        code, dot = run(str(root), "--dot")
        self.assertEqual(code, 0)
        self.assertIn('"main" -> "app";', dot)
        self.assertIn('"app" -> "core";', dot)
        self.assertNotIn('"korvi"', dot)


if __name__ == "__main__":
    unittest.main()
