#!/usr/bin/env python3
"""Screenshots of the real program for the README.

Starts the program under a virtual display on a sample hosts file (bind-mounted over /etc/hosts
inside a private mount namespace, as the desktop tests do) and writes the window in the light
and the dark theme, with the table of a group and with the text view, as PNG files.

usage: screenshots.py EXECUTABLE OUTPUT_DIR
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "desktop"))
import desktop_test as desktop_kit  # noqa: E402

SAMPLE_HOSTS = """127.0.0.1 localhost
::1 localhost ip6-localhost ip6-loopback
# @group Development
127.0.0.1 app.local # the web front end
127.0.0.1 api.local # the API server
10.0.0.12 db.local # the shared database
10.0.0.15 cache.local
192.168.1.20 staging.example.com # staging, reached over the VPN
# @end
# @group Ad blocking
0.0.0.0 ads.example.net
0.0.0.0 tracker.example.org
0.0.0.0 metrics.example.com
# @end
"""

# Places in the English page at 1000 by 680, in CSS pixels from the window's top left: the
# sidebar's second group (Development): its switch, which activates it, and its name, which
# selects it; and the "Text" view button above its table.
SECOND_GROUP_SWITCH = (33, 156)
SECOND_GROUP_NAME = (110, 156)
TEXT_VIEW_BUTTON = (514, 104)


def config(theme):
    settings = desktop_kit.full_config("Alt+H")
    settings.update(theme=theme, locale="en-US")
    return settings


def save(window, path):
    """Writes the window once two captures in a row agree: what was clicked has been drawn and
    the transitions have ended."""
    desktop_kit.run("xdotool", "mousemove", "0", "0")  # no hover highlight in the picture
    # Without the time stamps ImageMagick adds, a picture changes only when the look does.
    capture = lambda: subprocess.run(["/usr/bin/import", "-window", window, "-strip", "png:-"],
                                     capture_output=True, check=True, timeout=30).stdout
    previous = capture()

    def settled():
        nonlocal previous
        time.sleep(0.3)
        current, previous = previous, capture()
        return current == previous

    desktop_kit.wait_for("the window to settle", settled)
    with open(path, "wb") as out:
        out.write(previous)


def shoot(desktop, executable, theme, out_dir):
    with open("/etc/hosts", "w") as hosts:
        hosts.write(SAMPLE_HOSTS)
    program, window = desktop_kit.start(desktop, executable, config(theme))
    desktop_kit.click_page(window, *SECOND_GROUP_SWITCH)
    desktop_kit.wait_for("the group's activation", lambda: open("/etc/hosts").read() != SAMPLE_HOSTS)
    desktop_kit.click_page(window, *SECOND_GROUP_NAME)
    save(window, os.path.join(out_dir, f"table-{theme}.png"))
    desktop_kit.click_page(window, *TEXT_VIEW_BUTTON)
    save(window, os.path.join(out_dir, f"text-{theme}.png"))
    program.terminate()
    program.wait(30)
    desktop_kit.wait_for("the window to go", lambda: not desktop_kit.windows_titled())
    desktop.forget_app_files()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    executable, out_dir = (os.path.abspath(arg) for arg in sys.argv[1:])
    if not desktop_kit.isolated():
        return desktop_kit.rerun_isolated(__file__, [executable, out_dir])
    desktop = desktop_kit.Desktop()
    try:
        desktop.isolate_hosts_file()
        desktop.start_display([desktop_kit.SCREEN])
        os.makedirs(out_dir, exist_ok=True)
        for theme in ("light", "dark"):
            shoot(desktop, executable, theme, out_dir)
        return 0
    except (desktop_kit.Failure, OSError) as failure:
        print(f"screenshots failed: {failure}", file=sys.stderr)
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
