"""Times the browser build in headless Chromium (SwiftShader, software rendering), as bench_scene
and bench_first_frame time the desktop build: first frame of the sample and of the tables in
DIR, the longest of that loading's steps, start-view frames, presses at bench_scene's places,
and frames with the system the last press picked selected. Prints one "name value" line per
figure, in milliseconds.
Usage: bench_browser.py SITE DIR RUNS"""

import statistics
import sys
import time

from check_browser import Page, serve
from cdp import Browser

site, tables, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

# Each frame of the program's main loop timed from its start to the end of the GPU's work, as
# bench_scene's glFinish does; installed on the instance shown. A one-pixel read waits for the
# frame's drawing (Chromium's gl.finish need not).
TIME_FRAMES = """new Promise((resolve) => {
  const module = shown.module, gl = shown.canvas.getContext('webgl2'), times = [];
  const pixel = new Uint8Array(4);
  let start = 0;
  module.preMainLoop = () => { start = performance.now(); };
  module.postMainLoop = () => {
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    times.push(performance.now() - start);
    if (times.length === %d) {
      module.preMainLoop = module.postMainLoop = null;
      resolve(times);
    }
  };
})"""

# Every progress text the page shows from now on, with its time.
WATCH_PROGRESS = """window.previousShown = shown, window.progressTold = [], new MutationObserver(() =>
  progressTold.push([performance.now(), document.getElementById('progress').textContent])).observe(
  document.getElementById('progress'), {childList: true, characterData: true, subtree: true}), 0"""

# A left press and release at (x, y) of the canvas: the press picks in its event handler, so the
# time of the dispatch is the time of the press.
PRESS = """(() => {
  const canvas = shown.canvas, r = canvas.getBoundingClientRect();
  const event = (type) => new MouseEvent(type, {bubbles: true, button: 0, buttons: type === 'mousedown' ? 1 : 0,
                                                clientX: r.left + %d, clientY: r.top + %d});
  canvas.dispatchEvent(event('mousemove'));  // a press happens where the pointer last moved to
  const start = performance.now();
  canvas.dispatchEvent(event('mousedown'));
  const spent = performance.now() - start;
  canvas.dispatchEvent(event('mouseup'));
  return spent;
})()"""


def shown_ms(browser, index):
    return browser.evaluate(f"performance.getEntriesByName('satellites-shown')[{index}].startTime")


def main():
    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    sample_first, big_first, longest_step, frames, first_press, presses, selected = [], [], [], [], [], [], []
    for _ in range(runs):
        browser = Browser(810, 1385)
        try:
            page = Page(browser, url)
            sample_first.append(shown_ms(browser, 0))
            browser.evaluate(WATCH_PROGRESS)
            # Found first: finding it is the driver's own round trips, no part of the page's time.
            chooser = browser.node("#files")
            given = browser.evaluate("performance.now()")
            browser.set_files("#files", [f"{tables}/varo_data.csv", f"{tables}/tesk_data.csv",
                                         f"{tables}/courier_new.ttf"], chooser)
            browser.wait_for("shown !== window.previousShown", 300)
            big_first.append(shown_ms(browser, 1) - given)
            # The loading's steps, each told on the page as it ends: the longest time between
            # two (the page has no other turn in between).
            told = [t for t, text in browser.evaluate("progressTold") if text.startswith("Loading: ")]
            longest_step.append(max((b - a for a, b in zip(told, told[1:])), default=0))
            page.frames(5)
            frames.append(statistics.median(browser.evaluate(TIME_FRAMES % 15)))
            first_press.append(browser.evaluate(PRESS % (385, 542)))
            for k in range(5):
                page.frames(15)  # further apart than a double press
                presses.append(browser.evaluate(PRESS % (100 + 120 * k, 200 + 150 * k)))
            page.frames(5)
            selected.append(statistics.median(browser.evaluate(TIME_FRAMES % 15)))
        finally:
            browser.close()
    server.shutdown()
    for name, values in (("sample_first_frame_ms", sample_first), ("tables_first_frame_ms", big_first),
                         ("longest_loading_step_ms", longest_step),
                         ("start_frame_ms", frames), ("first_press_ms", first_press), ("press_ms", presses),
                         ("selected_frame_ms", selected)):
        print(f"{name} {statistics.median(values):.1f}")


main()
