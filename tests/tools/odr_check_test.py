#!/usr/bin/env python3
"""The one-definition-rule check of make odr-check (cmake/Odr.cmake) on a planted fault: an enum
defined in two files with different members fails the link, naming the type."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


class OdrCheck(unittest.TestCase):
    def test_a_type_defined_twice_with_different_bodies_fails_the_link(self):
        build = pathlib.Path(tempfile.mkdtemp(prefix="odr-check-"))
        try:
            configure = subprocess.run(
                ["cmake", "-S", str(ROOT / "tests" / "tools" / "odr"), "-B", str(build),
                 "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O0", f"-DTANKER_SOURCE_DIR={ROOT}"],
                capture_output=True, text=True)
            self.assertEqual(configure.returncode, 0, configure.stdout + configure.stderr)
            result = subprocess.run(["cmake", "--build", str(build)], capture_output=True, text=True)
            output = result.stdout + result.stderr
            self.assertNotEqual(result.returncode, 0, output)
            self.assertIn("tk::StationKind", output)
            self.assertIn("violates the C++ One Definition Rule", output)
        finally:
            shutil.rmtree(build)


if __name__ == "__main__":
    unittest.main()
