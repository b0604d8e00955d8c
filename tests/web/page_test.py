"""The web page in headless Chromium, opened from file:// as a user opens it: a run's log and a
batch's summary equal quillane-sim's, a scripted student's answers give the row the class file
holds (and quillane-sim fit reads it), and a class file is shown against the model.
Usage: page_test.py PAGE.html QUILLANE-SIM"""

import os
import random
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import browser  # noqa: E402

PAGE = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
SIM = sys.argv[2] if len(sys.argv) > 2 else None
BEHAVIOURS_JS = Path(__file__).parents[2] / "web" / "page" / "behaviours.js"
PHASES_H = Path(__file__).parents[2] / "include" / "quillane" / "lecture_phases.h"
CLASS_HEADER = "a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a"


def sim(*args):
    return subprocess.run([SIM, *args], check=True, capture_output=True, text=True).stdout


def behaviours():
    """(group, desirable) of each behaviour in attribution order, read from the page's own list."""
    text = BEHAVIOURS_JS.read_text()
    listed = re.findall(r'group: "(A|B)", desirable: (true|false)', text)
    order = [(i * 7) % len(listed) for i in range(len(listed))]
    return [(listed[i][0], listed[i][1] == "true") for i in order]


def lecture_phases():
    """(title, caption) of each phase, read from the header the desktop lecture view takes them
    from: its string literals, the caption's pieces joined."""
    text = PHASES_H.read_text()
    entries = re.findall(r'\{("[^"]*"),((?:\s*"[^"]*")+)\}', text)
    return [(title.strip('"'), "".join(re.findall(r'"([^"]*)"', caption)))
            for title, caption in entries]


def expected_row(answers, favours):
    cells = {("A", True): 0, ("A", False): 0, ("B", True): 0, ("B", False): 0}
    for given, (_, desirable) in zip(answers, behaviours()):
        cells[(given, desirable)] += 1
    return (f"{cells['A', True]},{cells['A', False]},{cells['B', True]},{cells['B', False]},"
            f"{favours}")


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = browser.Browser(browser.find_chromium())

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def open(self, query):
        self.browser.open(f"{PAGE.as_uri()}?{query}")

    def test_log_and_summary_are_quillane_sims(self):
        # The last seeds wrap past 2^64 - 1, which a script's number could not hold exactly.
        for runs, seed in [(1000, 7), (37, 18446744073709551610), (1, 0)]:
            with self.subTest(runs=runs, seed=seed):
                self.open(f"runs={runs}&seed={seed}")
                self.assertEqual(self.browser.text_of("log"), sim("--seed", str(seed)))
                self.assertEqual(self.browser.text_of("summary"),
                                 sim("--runs", str(runs), "--seed", str(seed), "--quiet"))

    def test_phases_have_the_desktop_lectures_titles_and_captions(self):
        phases = lecture_phases()
        self.assertEqual(len(phases), 6)
        self.open("seed=7")
        self.browser.text_of("log")
        for index, (title, caption) in enumerate(phases[:5]):
            with self.subTest(phase=index):
                self.browser.evaluate(f"page.steps.phase = {index}; drawStep()")
                self.assertEqual(self.browser.text_of("phase-title"), title)
                self.assertEqual(self.browser.text_of("phase-caption"), caption)

    def student_row(self, answers, ratings):
        """The row the page gives for a student who answered so (the first opens the page with the
        answers in its query, as a script would; the rest answer on that page)."""
        if not hasattr(self, "_student_page"):
            self._student_page = True
            self.open(f"runs=50&view=class&answers={answers}&ratings={ratings}")
        else:
            self.browser.evaluate("document.getElementById('student-row').textContent = ''; "
                                  f"showStudentResult(page, {list(answers)!r}, {ratings})")
        return self.browser.text_of("student-row")

    def test_scripted_student_gives_the_class_files_row(self):
        rng = random.Random(5)
        truth = "".join(group for group, _ in behaviours())
        cases = [("A" * 39, "6,3", "1"), ("B" * 39, "2,5", "0"), (truth, "4,4", "0.5"),
                 ("".join(rng.choice("AB") for _ in range(39)), "7,1", "1")]
        rows = []
        for answers, ratings, favours in cases:
            with self.subTest(answers=answers, ratings=ratings):
                header, row = self.student_row(answers, ratings).strip().split("\n")
                self.assertEqual(header, CLASS_HEADER)
                self.assertEqual(row, expected_row(answers, favours))
                rows.append(row)
        self.assertEqual(rows[2], "18,8,9,4,0.5")  # every answer right: the presented table
        # A student who goes through the page's own steps (reads each behaviour, answers with the
        # buttons, rates the groups) gets the row of the same answers.
        answers, ratings, favours = cases[3]
        self.browser.evaluate(f"""
            document.getElementById('student-row').textContent = '';
            document.getElementById('student-start').click();
            for (let i = 0; i < 39; i++) document.getElementById('exposure-card').click();
            for (const given of {answers!r}) document.getElementById('answer-' + given.toLowerCase()).click();
            document.getElementById('rate-a').value = '{ratings[0]}';
            document.getElementById('rate-b').value = '{ratings[2]}';
            document.getElementById('rating-done').click();""")
        self.assertEqual(self.browser.text_of("student-row").strip().split("\n")[1],
                         expected_row(answers, favours))
        # The rows are data quillane-sim fit accepts.
        with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as data:
            data.write(CLASS_HEADER + "\n" + "\n".join(rows) + "\n")
        try:
            sim("fit", data.name, "--free", "loss", "--particles", "10", "--max-simulations", "60",
                "--quiet")
        finally:
            os.unlink(data.name)

    def test_class_is_shown_against_the_model_or_refused_with_its_line(self):
        model = sim("--runs", "1000", "--seed", "1", "--quiet")
        share = re.search(r"share of undesirable attributed to B: (\S+)", model).group(1)
        phi = re.search(r"mean phi of recalled group x valence: (\S+)", model).group(1)
        rows = f"{CLASS_HEADER}\n18,8,9,4,1\n21,6,6,6,0\n"
        self.open("view=class&class=" + rows.replace("\n", "%0A"))
        # Shares of B 4/12 and 6/12; phi 0 and (21*6-6*6)/sqrt(27*12*27*12) = 0.2778.
        self.assertEqual(self.browser.text_of("class-summary"),
                         "Class of 2: share of the undesirable behaviours given to B 0.4167 "
                         f"(presented 0.3333, the model's perceivers {share}); mean phi "
                         f"0.1389 (the model's perceivers {phi}).")
        self.assertTrue(self.browser.evaluate(  # the chart is drawn
            "document.getElementById('class-canvas').getContext('2d')"
            ".getImageData(0, 0, 1600, 560).data.some((v, i) => i % 4 == 3 && v > 0)"))
        cases = [("18,8,9,4\n18,8,9,5\n", "line 2: a row gives each of the 27 desirable and 12 "
                                          "undesirable behaviours to one group"),
                 ("a_desirable,b_desirable\n1,2\n", "the class file has no column a_undesirable"),
                 ("18,8,x,4\n", "line 1: b_desirable is not a count"),
                 ("", "the class file has no rows")]
        for text, message in cases:
            with self.subTest(text=text):
                self.browser.evaluate("document.getElementById('class-summary').textContent = ''; "
                                      f"showClass(page, {text!r})")
                self.assertEqual(self.browser.text_of("class-summary"), f"Not shown: {message}.")


if __name__ == "__main__":
    if PAGE is None or SIM is None:
        sys.exit("usage: page_test.py PAGE.html QUILLANE-SIM")
    if browser.find_chromium() is None:
        print("no Chromium: skipped")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=1)
