"""Screenshots of the web page's views and of each phase of the lecture, at 1280 x 720 and
1920 x 1080, to look at (not a test).
Usage: screenshots.py PAGE.html OUTDIR"""

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import browser  # noqa: E402

CLASS = ("a_desirable,a_undesirable,b_desirable,b_undesirable,favours_a%0A18,8,9,4,1%0A"
         "21,6,6,6,0%0A20,4,7,8,1%0A16,9,11,3,0.5%0A22,5,5,7,1")
STUDENT = "ABAABAABAAABAABAABABABAABABBAABAABAABAB"
VIEWS = [
    ("exposure", "seed=7&step=20"),
    ("forgetting", "seed=7&step=40"),
    ("evaluation", "seed=7&step=42"),
    ("recall", "seed=7&step=63"),
    ("results", "seed=7&step=82"),
    ("perceivers", "seed=7&view=perceivers"),
    ("student", f"seed=7&view=class&answers={STUDENT}&ratings=5,3"),
    ("class", f"seed=7&view=class&class={CLASS}"),
]


def main(page, out):
    out.mkdir(parents=True, exist_ok=True)
    with browser.Browser(browser.find_chromium()) as b:
        for width, height in [(1280, 720), (1920, 1080)]:
            for name, query in VIEWS:
                started = time.monotonic()
                b.open(f"{page.resolve().as_uri()}?{query}", width, height)
                b.text_of("summary")
                if "class=" in query:
                    b.text_of("class-summary")
                    b.evaluate("document.getElementById('class-lecturer').scrollIntoView()")
                if "answers=" in query:
                    b.text_of("student-row")
                    b.evaluate("document.getElementById('student-result').scrollIntoView()")
                time.sleep(0.3)
                path = out / f"web-{name}-{width}x{height}.png"
                b.screenshot(str(path))
                print(f"{path} ({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
