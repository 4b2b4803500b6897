"""The browser build in headless Chromium beside the desktop build under Xvfb (DISPLAY set):
the same counts, pictures, clicks and tables. Usage:
  check_browser.py SITE DESKTOP_BIN WORK BASELINES [--update-baselines]
SITE: build-web/site; DESKTOP_BIN: the folder of the desktop's satellites and satellites-data;
WORK: an empty scratch folder; BASELINES: the browser's own reference pictures."""

import base64
import csv
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
import time

import png
from cdp import Browser

site, desktop_bin, work, baselines = (sys.argv[1:5] + [""] * 4)[:4]
update = "--update-baselines" in sys.argv[5:]
desktop = os.path.join(desktop_bin, "satellites")
width, height = 770, 1085

# Pixels that may differ between the browser's picture and the desktop's. The two rasterise
# with different software renderers (SwiftShader and Mesa's llvmpipe): where a multisampled
# edge of a sphere or the anti-aliased edge of a glyph crosses a pixel, the two average their
# samples differently. Measured here: start view 398 pixels (0.05 %), of them 245 by more than 8
# levels; the selected view, with its many labels, some 20,000 (2.4 %); a million query rows
# (9,830 systems in one dense column) 5,984 (0.72 %), 4,385 of them by more than 8 levels, all
# on the column's sphere edges. The bounds leave room for about half as much again; a wrong colour, a missing sphere, label or line, or a shifted camera
# changes tens of thousands of pixels and fails.
bounds = {"start": 600, "selected": 30000, "user tables": 600, "million rows": 9000}
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


# --- the desktop's answers -------------------------------------------------------------------

def run_desktop(arguments):
    """stdout, stderr and exit status of the desktop program."""
    done = subprocess.run([desktop] + arguments, capture_output=True, text=True, timeout=300)
    return done.stdout, done.stderr, done.returncode


def desktop_shot(name, arguments):
    path = os.path.join(work, f"desktop-{name}.png")
    out, err, status = run_desktop(arguments + ["--screenshot", path])
    if status != 0:
        raise RuntimeError(f"desktop {arguments}: status {status}: {err}")
    with open(path, "rb") as f:
        return out, png.read(f.read())


def counts(text):
    return [line for line in text.splitlines() if line.endswith((" systems", " pillars"))]


def sample_systems(folder):
    """(first user, centres) of the systems in `folder`'s query table: runs of at least ten rows
    of one user, in file order, each centred at the mean of its rows in scene units."""
    rows = [(int(r[0]), int(r[2]), int(r[3])) for r in csv.reader(open(os.path.join(folder, "varo_data.csv")))]
    systems, start = [], 0
    for i in range(1, len(rows) + 1):
        if i == len(rows) or rows[i][0] != rows[start][0]:
            if i - start >= 10:
                run = rows[start:i]
                level = len(systems) + 1
                systems.append((run[0][0], (sum(2 * r[1] for r in run) / len(run), level,
                                            sum(6 * r[2] for r in run) / len(run))))
            start = i
    return systems


def start_view_pixel(point):
    """Where the start view (camera at z = 939.6376 looking down -Z, 60 degrees high) shows `point`."""
    distance = height / 2 / 0.5773502691896258
    x, y, z = point
    scale = distance / (distance - z)
    return round(width / 2 + x * scale), round(height / 2 - y * scale)


def desktop_clicks(positions):
    """The "Index clicked" lines the desktop prints for left presses at `positions`."""
    program = subprocess.Popen([desktop], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                capture_output=True, text=True, timeout=60).stdout.split()[0]
        lines = []
        for x, y in positions:
            subprocess.run(["xdotool", "mousemove", "--sync", "--window", window, str(x), str(y)], check=True)
            # Held over a few frames, and far enough apart that no two make a double press.
            subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "0.3"], check=True)
            while True:
                line = program.stdout.readline()
                if not line:
                    raise RuntimeError("the desktop program ended")
                if line.startswith("Index clicked: "):
                    lines.append(line.strip())
                    break
        return lines
    finally:
        program.terminate()
        program.wait()


# --- the page --------------------------------------------------------------------------------

class PlainHandler(http.server.SimpleHTTPRequestHandler):
    """A static server of the commonest kind: no cross-origin isolation or other special headers."""

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(PlainHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        browser.open(url)
        self.wait_ready()

    def wait_ready(self, timeout=120):
        self.browser.wait_for("document.getElementById('progress').textContent === 'Ready.'", timeout)

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

    def picture(self):
        """The next frame as the "save picture" button saves it."""
        data = self.browser.evaluate("""new Promise((resolve) => {
            if (shown.exitStatus !== null) throw new Error('the program has ended');
            window.satellitesPictureHook = (bytes) => {
              let text = '';
              for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
              resolve(btoa(text));
            };
            document.getElementById('save').click();
          })""")
        return png.read(base64.b64decode(data))

    def canvas_origin(self):
        rect = self.browser.evaluate("(() => { const r = shown.canvas.getBoundingClientRect(); return [r.left, r.top]; })()")
        return rect[0], rect[1]

    def frames(self, n=3):
        self.browser.evaluate(f"new Promise((resolve) => {{ let n = {n}; const f = () => --n ? requestAnimationFrame(f) : resolve(); requestAnimationFrame(f); }})")

    def press(self, x, y, button="left", clicks=1, modifiers=0):
        left, top = self.canvas_origin()
        self.browser.mouse("mouseMoved", left + x, top + y, modifiers=modifiers)
        self.frames(2)
        self.browser.mouse("mousePressed", left + x, top + y, button, clicks, modifiers)
        self.frames(3)
        self.browser.mouse("mouseReleased", left + x, top + y, button, clicks, modifiers)
        self.frames(2)

    def double_press(self, x, y):
        """Two left presses at (x, y), each held over two frames, sent from within the page so that
        no round trip falls between them (the camera takes them as one gesture within 200 ms).
        Returns the milliseconds from the first press to the second release."""
        return self.browser.evaluate(f"""new Promise((resolve) => {{
            const canvas = shown.canvas, r = canvas.getBoundingClientRect();
            const send = (type) => canvas.dispatchEvent(new MouseEvent(type, {{bubbles: true, button: 0,
              buttons: type === 'mousedown' ? 1 : 0, clientX: r.left + {x}, clientY: r.top + {y}}}));
            const frame = () => new Promise((done) => requestAnimationFrame(done));
            (async () => {{
              send('mousemove');  // a press happens where the pointer last moved to
              await frame();
              const start = performance.now();
              for (let i = 0; i < 2; ++i) {{
                send('mousedown'); await frame(); await frame();
                send('mouseup'); await frame();
              }}
              resolve(performance.now() - start);
            }})();
          }})""")

    def drag(self, x, y, dx, dy, button="left"):
        left, top = self.canvas_origin()
        self.browser.mouse("mouseMoved", left + x, top + y)
        self.frames(2)
        self.browser.mouse("mousePressed", left + x, top + y, button, 1)
        self.frames(3)
        self.browser.mouse("mouseMoved", left + x + dx, top + y + dy, button)
        self.frames(3)
        self.browser.mouse("mouseReleased", left + x + dx, top + y + dy, button, 1)
        self.frames(30)  # no motion after the jump, so no inertia: the camera comes to rest


def baseline(name, picture):
    path = os.path.join(baselines, f"{name}.png")
    if update:
        shutil.copy(os.path.join(work, f"browser-{name}.png"), path)
    with open(path, "rb") as f:
        return png.read(f.read())


def compare(name, picture, desktop_picture):
    write_png(os.path.join(work, f"browser-{name}.png"), picture)
    own = png.differing(picture, baseline(name, picture))
    check(own == 0, f"{name}: the browser's picture equals its baseline ({own} pixels differ)")
    against = png.differing(picture, desktop_picture)
    over = png.differing(picture, desktop_picture, 8)
    check(against <= bounds[name], f"{name}: {against} pixels differ from the desktop's ({over} by more than 8 "
          f"levels; {100 * against / (width * height):.3f} %), bound {bounds[name]}")


def write_png(path, picture):
    import struct
    import zlib
    w, h, rows = picture
    raw = b"".join(b"\0" + row for row in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    systems = sample_systems(site)
    select_user = str(systems[0][0])
    start_out, start_desktop = desktop_shot("start", [])
    _, selected_desktop = desktop_shot("selected", ["--select", select_user])
    positions = [start_view_pixel(centre) for _, centre in systems]
    clicks_desktop = desktop_clicks(positions)
    unknown_err = run_desktop(["--select", "9"])[1]

    user = os.path.join(work, "user")
    os.makedirs(user)
    subprocess.run([os.path.join(desktop_bin, "satellites-data"), "--queries", "3000", "--checkouts", "300",
                    "--seed", "7", "--out", user], check=True, capture_output=True)
    shutil.copy(os.path.join(site, "courier_new.ttf"), user)
    user_out, user_desktop = desktop_shot("user tables", ["--data", user + "/"])
    # A million query rows: a load of many steps.
    big = os.path.join(work, "big")
    os.makedirs(big)
    subprocess.run([os.path.join(desktop_bin, "satellites-data"), "--queries", "1000000", "--checkouts", "100000",
                    "--seed", "20061", "--out", big], check=True, capture_output=True)
    big_out, big_desktop = desktop_shot("big", ["--data", big + "/"])
    # 150 million one-character rows: 300 MB, whose records (3.6 GB) the page's memory (at most
    # 2 GB) cannot hold.
    huge = os.path.join(work, "huge")
    os.makedirs(huge)
    with open(os.path.join(huge, "varo_data.csv"), "wb") as f:
        f.write(b"1\n" * 150_000_000)
    with open(os.path.join(huge, "tesk_data.csv"), "w") as f:
        f.write("Map of Rome,3,4\n")
    lacking = os.path.join(work, "lacking")
    os.makedirs(lacking)
    shutil.copy(os.path.join(user, "tesk_data.csv"), lacking)
    lacking_err = run_desktop(["--data", lacking + "/", "--screenshot", os.path.join(work, "lacking.png")])[1]
    # The page keeps the user's files in /user/.
    refusal = [l for l in lacking_err.splitlines() if "Error opening" in l][0].replace(lacking + "/", "/user/")

    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = Browser(width + 40, height + 300)
    try:
        page = Page(browser, url)
        check(browser.evaluate("!crossOriginIsolated && typeof SharedArrayBuffer === 'undefined'"),
              "served without special headers: no cross-origin isolation, no SharedArrayBuffer")
        check(counts(page.status()) == counts(start_out),
              f"sample counts {counts(page.status())} as the desktop's {counts(start_out)}")
        start = page.picture()
        compare("start", start, start_desktop)

        for (x, y), expected in zip(positions, clicks_desktop):
            before = page.status().count("Index clicked: ")
            page.press(x, y)
            browser.wait_for(f"document.getElementById('status').textContent.split('Index clicked: ').length > {before + 1}")
        clicked = [line for line in page.status().splitlines() if line.startswith("Index clicked: ")]
        check([l for l in browser.console if l.startswith("Index clicked: ")] == clicks_desktop,
              "the same lines in the browser's console")
        check(clicked == clicks_desktop, f"{len(positions)} presses on the sample's systems print the desktop's "
              f"indices ({' '.join(l.split()[-1] for l in clicks_desktop)})")

        # Every press picks (the system nearest the pointer), a double press too: the start view
        # to return to is the one with the system that a press in the corner picks.
        page = Page(browser, url)
        page.press(20, 1000)
        page.frames(20)
        picked = page.picture()
        page.drag(385, 300, 40, 0)
        moved = png.differing(page.picture(), picked)
        check(moved > 2000, f"a left drag orbits the view ({moved} pixels change)")
        # The two presses must fall within 200 ms of the program's clock, which a loaded machine's
        # slow frames can miss: tried again until they do, a few times.
        for attempt in range(5):
            spent = page.double_press(20, 1000)
            page.frames(40)
            restored = png.differing(page.picture(), picked)
            if restored == 0:
                break
        check(restored == 0, f"a double press ({spent:.0f} ms, attempt {attempt + 1}) restores the start view "
              f"({restored} pixels differ from it)")

        zoomed = page.picture()
        page.drag(385, 300, 0, 60, "right")
        change = png.differing(page.picture(), zoomed)
        check(change > 2000, f"a right drag zooms, the context menu kept out of its way ({change} pixels change)")

        page.drag(385, 300, 0, 80)
        before_escape = page.picture()
        browser.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        browser.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        page.frames(5)
        changed = png.differing(page.picture(), before_escape)
        check(browser.evaluate("shown.exitStatus === null") and changed == 0,
              f"Escape leaves the view as it is ({changed} pixels change) and the program running")

        page = Page(browser, url + "?select=" + select_user)
        compare("selected", page.picture(), selected_desktop)

        page = Page(browser, url + "?select=9")
        message = unknown_err.strip().splitlines()[0]
        check(message in page.status(), f"?select=9 gives the desktop's message: {message}")

        browser.evaluate("window.previousShown = shown, 0")
        browser.set_files("#files", [os.path.join(user, n) for n in ("varo_data.csv", "tesk_data.csv")])
        browser.wait_for("shown !== window.previousShown", 120)
        check(counts(page.status())[-2:] == counts(user_out),
              f"the user's tables through the file chooser: counts {counts(page.status())[-2:]} as the desktop's "
              f"{counts(user_out)} with --data")
        user_picture = page.picture()
        compare("user tables", user_picture, user_desktop)

        # The same tables dropped on the page.
        browser.evaluate("window.previousShown = shown, 0")
        left, top = page.canvas_origin()
        dropped = {"items": [], "files": [os.path.join(user, n) for n in ("varo_data.csv", "tesk_data.csv")],
                   "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            browser.call("Input.dispatchDragEvent", type=kind, x=left + 300, y=top + 300, data=dropped)
        browser.wait_for("shown !== window.previousShown", 120)
        same = png.differing(page.picture(), user_picture)
        check(counts(page.status())[-2:] == counts(user_out) and same == 0,
              f"the same tables dropped on the page: the same counts and picture ({same} pixels differ)")

        before = len(page.status())
        browser.set_files("#files", [os.path.join(lacking, "tesk_data.csv")])
        browser.wait_for("document.getElementById('status').textContent.includes('The view stays as it was.')")
        check(refusal in page.status()[before:], f"a table the page cannot read: the desktop's message ({refusal})")
        kept = png.differing(page.picture(), user_picture)
        check(kept == 0, f"and the view before it stays ({kept} pixels differ)")

        # A file the browser itself cannot read (gone since it was chosen): the program started
        # for it meanwhile ends, and the view stays.
        before = len(page.status())
        browser.evaluate("openUserFiles([{name: 'varo_data.csv', arrayBuffer: () => Promise.reject(new Error('gone'))}]), 0")
        browser.wait_for(f"document.getElementById('status').textContent.slice({before}).includes('The view stays as it was.')")
        browser.wait_for("document.querySelectorAll('#view canvas').length === 1")
        unread = page.status()[before:]
        kept = png.differing(page.picture(), user_picture)
        check("[ofxCsv] Error opening varo_data.csv." in unread and kept == 0,
              f"a file the browser cannot read: the desktop's message, the view stays ({kept} pixels differ)")

        # While it loads in steps, the page says how far each stage has come, then "Ready.".
        browser.evaluate("""window.previousShown = shown, window.progressSeen = [], new MutationObserver(() =>
            progressSeen.push(document.getElementById('progress').textContent)).observe(
            document.getElementById('progress'), {childList: true, characterData: true, subtree: true}), 0""")
        browser.set_files("#files", [os.path.join(big, n) for n in ("varo_data.csv", "tesk_data.csv")])
        browser.wait_for("shown !== window.previousShown", 300)
        seen = browser.evaluate("progressSeen")
        stages = [re.fullmatch(r"Loading: (counting rows|reading rows|systems) (\d+) of (\d+)", t)
                  for t in seen if t.startswith("Loading: ")]
        systems_said = {int(m[3]) for m in stages if m and m[1] == "systems"}
        check(stages and all(m and int(m[2]) <= int(m[3]) for m in stages) and seen[-1] == "Ready."
              and counts(page.status())[-2:] == counts(big_out)
              and systems_said <= {int(counts(big_out)[0].split()[0])},
              f"a million rows load in steps that show how far they have come ({len(stages)} shown: "
              f"{', '.join(sorted({m[1] for m in stages if m}))}), then counts {counts(page.status())[-2:]} as the desktop's")
        compare("million rows", page.picture(), big_desktop)

        # A table too big for the page's memory: the desktop's words, and the rest loads.
        browser.evaluate("window.previousShown = shown, 0")
        before = len(page.status())
        browser.set_files("#files", [os.path.join(huge, n) for n in ("varo_data.csv", "tesk_data.csv")])
        browser.wait_for("shown !== window.previousShown", 120)
        said = page.status()[before:]
        check("[ error ] ofxCsv: not enough memory to read varo_data.csv (300000000 bytes)" in said
              and counts(said) == ["0 systems", "1 pillars"],
              f"a table too big for the page's memory: the desktop's message, then {counts(said)}")

        # A browser without WEBGL_polygon_mode draws the spheres as outlines all the same.
        browser.call("Page.addScriptToEvaluateOnNewDocument", source="""(() => {
            const get = WebGL2RenderingContext.prototype.getExtension;
            WebGL2RenderingContext.prototype.getExtension = function (name) {
              return name === 'WEBGL_polygon_mode' ? null : get.call(this, name);
            };
          })()""")
        page = Page(browser, url)
        hidden = browser.evaluate("shown.canvas.getContext('webgl2').getExtension('WEBGL_polygon_mode') === null")
        outlines = png.differing(page.picture(), start)
        check(hidden and outlines == 0, f"without WEBGL_polygon_mode: the start view as with it ({outlines} pixels "
              "differ)")

        origin = url.rsplit("/", 1)[0] + "/"
        foreign = [u for u in browser.requests if not u.startswith((origin, "blob:", "data:"))]
        check(not foreign, f"the page loaded nothing but from its own folder ({len(browser.requests)} requests; "
              f"others: {foreign})")
        errors = [l for l in browser.console if l.startswith("exception")]
        check(not errors, f"no uncaught exception on the page {errors}")
    finally:
        browser.close()
        server.shutdown()
    if failures:
        print(f"{len(failures)} browser checks failed")
        sys.exit(1)
    print("all browser checks passed")


if __name__ == "__main__":
    main()
