#!/usr/bin/env python3
"""The Debian package installed into a throwaway root and used there as a desktop user would.

In private namespaces an overlay over the machine's root, whose changes live in a tmpfs, becomes
the root (chroot). There apt-get installs the package (every dependency it names is already on the
machine, so no network is needed); inside `elevated_session` (own /etc, system bus, polkit, test
user, display, scratch /etc/hosts) the program starts as the test user from the desktop entry's
Exec line, with a rule granting its action; then dpkg removes it again, and purges it.

usage: install_test.py PACKAGE.deb
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "support"), os.path.join(HERE, "..", "desktop")]

import desktop_test as desktop  # noqa: E402
import elevated_session  # noqa: E402
from elevated_session import check, read_text, run, wait_for  # noqa: E402

PACKAGE = "pelko-hosts"
APP_ID = "com.pelko.hosts"
ACTION = "com.pelko.hosts.core"
DESKTOP_ENTRY = f"/usr/share/applications/{APP_ID}.desktop"
STATE_DIR = "/var/lib/pelko-hosts"
ICON_SIZES = (16, 24, 32, 40, 48, 64, 128, 256)
INSTALLED = [
    "/usr/bin/pelko-hosts",
    "/usr/libexec/pelko-hosts/pelko-hosts-core",
    "/usr/libexec/pelko-hosts/web-extensions/libpelko-hosts-reply-channel.so",
    DESKTOP_ENTRY,
    f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"/usr/share/polkit-1/actions/{APP_ID}.policy",
    *[f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES],
]
GROUPS = "# @group Work\n10.1.1.1 work.test\n# @end\n"
# The sidebar's radio of the second group (Work, after the file's own) in the page at 1000 by 680.
SECOND_GROUP_RADIO = (33, 156)
# The page's title bar: the program's name and version, then the toolbar's first labels.
TITLE_BAR = "400x32+0+0"


def enter_throwaway_root(scratch, deb):
    """An overlay over / whose changes go to a tmpfs on `scratch`, with /proc, /dev and /sys, becomes
    the root. Returns where the package is inside it: a copy, since the folder it was built in may
    lie under a mount (such as /tmp) that the new root does not show."""
    run("mount", "--make-rprivate", "/")
    # Not on the root's own file system: an overlay's upper layer may not lie inside its lower one.
    run("mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", scratch)
    upper, work, root = (os.path.join(scratch, name) for name in ("upper", "work", "root"))
    for folder in (upper, work, root):
        os.mkdir(folder)
    run("mount", "-t", "overlay", "overlay", "-o", f"lowerdir=/,upperdir={upper},workdir={work}", root)
    run("mount", "-t", "proc", "proc", f"{root}/proc")
    run("mount", "--rbind", "/dev", f"{root}/dev")
    run("mount", "--rbind", "/sys", f"{root}/sys")
    # The session's own overlays need upper layers that are not on an overlay.
    run("mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", f"{root}/tmp")
    inside = os.path.join("/root", os.path.basename(deb))
    shutil.copy2(deb, root + inside)
    os.chroot(root)
    os.chdir("/")
    return inside


def install(deb):
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    done = subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", deb],
                          capture_output=True, text=True, timeout=300, env=environment)
    check(done.returncode == 0, f"apt-get install failed:\n{done.stdout}\n{done.stderr}")
    listed = set(run("dpkg", "-L", PACKAGE).split("\n"))
    missing = [path for path in INSTALLED if path not in listed or not os.path.isfile(path)]
    check(not missing, f"not installed: {missing}")
    return sorted(path for path in listed if os.path.isfile(path) or os.path.islink(path))


def dependencies():
    """Every package name of the installed package's Depends, alternatives included."""
    depends = run("dpkg-query", "-W", "-f", "${Depends}", PACKAGE)
    return {re.split(r"[\s(:]", name.strip())[0] for name in re.split(r"[,|]", depends) if name.strip()}


def check_font():
    """fontconfig's Chinese sans-serif face comes from a font package that the package depends on."""
    font = run("fc-match", "-f", "%{file}", "sans:lang=zh-cn")
    owner = run("dpkg", "-S", font, check_rc=False).split(":")[0]
    check(owner in dependencies(), f"fc-match picks {font} of {owner or 'no package'}, "
                                   f"not a font the package depends on ({sorted(dependencies())})")
    return font


def desktop_entry():
    entry = {}
    for line in read_text(DESKTOP_ENTRY).splitlines():
        name, _, value = line.partition("=")
        entry.setdefault(name.strip(), value.strip())
    return entry


def exec_line(entry):
    """The entry's command, without the field codes (%f, %U, ...) a launcher would fill in."""
    return [word for word in shlex.split(entry["Exec"]) if not re.fullmatch(r"%[a-zA-Z]", word)]


def launch_from_menu(session, env, log):
    trace = os.path.join(session.runtime, f"commands-{log}")
    base = {"PELKO_TRACE_COMMANDS": trace, "NO_AT_BRIDGE": "1"}
    program = session.spawn_as_user(exec_line(desktop_entry()), log=log, env={**base, **env})
    window = desktop.main_window()
    wait_for("the page's start-up commands",
             lambda: any(line.split()[-1:] == ["check_update"] for line in read_text(trace).splitlines()))
    time.sleep(1)  # the first frame after the start-up's replies
    return program, window


def title_bar(session, window, name):
    shot = session.path(f"{name}.png")
    run("/usr/bin/import", "-window", window, "-crop", TITLE_BAR, "+repage", shot)
    return shot


def end(program):
    program.terminate()
    try:
        status = program.wait(30)
    except subprocess.TimeoutExpired:
        raise elevated_session.Failure("SIGTERM did not end the program")
    check(status == 0, f"SIGTERM ended the program with {status}")
    wait_for("the window to go", lambda: not desktop.windows_titled())


def without_chinese_fonts(session):
    """The machine's fontconfig set-up without any font that draws Chinese: the page's Chinese texts
    then show as missing-glyph boxes."""
    config = session.path("no-cjk-fonts.conf")
    rejected = "".join(f"<glob>{font}</glob>" for font in run("fc-list", "-f", "%{file}\n", ":lang=zh-cn").split())
    with open(config, "w") as out:
        out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                  '<fontconfig>\n  <include>/etc/fonts/fonts.conf</include>\n'
                  f'  <selectfont><rejectfont>{rejected}</rejectfont></selectfont>\n</fontconfig>\n')
    os.chmod(config, 0o644)
    left = subprocess.run(["fc-list", "-f", "%{file}\n", ":lang=zh-cn"], capture_output=True, text=True,
                          env=dict(os.environ, FONTCONFIG_FILE=config)).stdout
    check(not left.strip(), f"fonts that draw Chinese are left: {left}")
    return config


def check_state_dir():
    info = os.stat(STATE_DIR)
    check(info.st_uid == 0 and (info.st_mode & 0o777) == 0o700,
          f"{STATE_DIR} is owned by {info.st_uid} with mode {oct(info.st_mode & 0o777)}")
    check(os.path.isfile(f"{STATE_DIR}/config.json") and os.path.isdir(f"{STATE_DIR}/data"),
          f"the program's files are not in {STATE_DIR}: {os.listdir(STATE_DIR)}")


def use_as_desktop_user(session):
    with open("/etc/hosts", "a") as hosts:
        hosts.write(GROUPS)
    session.decide(ACTION, granted=True)
    bus = {"DBUS_SESSION_BUS_ADDRESS": session.start_session_bus()}
    program, window = launch_from_menu(session, bus, "program.log")

    wm_class = run("xprop", "-id", window, "WM_CLASS")
    check(f'"{desktop_entry()["StartupWMClass"]}"' in wm_class,
          f"StartupWMClass is not the window's class: {wm_class.strip()}")
    drawn = title_bar(session, window, "title-bar")

    def activated():
        text = read_text(session.hosts)
        return re.search(r"^10\.1\.1\.1\s+work\.test$", text, re.M) and "elevated-test.invalid" not in text

    desktop.click_until(window, "the activation to write the root's /etc/hosts", [SECOND_GROUP_RADIO], activated)
    check_state_dir()
    end(program)

    # The same title bar with no font that draws Chinese: had the first been boxes, both would match.
    program, window = launch_from_menu(session, {**bus, "FONTCONFIG_FILE": without_chinese_fonts(session)},
                                       "program-without-font.log")
    boxes = title_bar(session, window, "title-bar-without-font")
    end(program)
    differing = subprocess.run(["/usr/bin/compare", "-metric", "AE", drawn, boxes, "null:"],
                               capture_output=True, text=True).stderr.strip()
    check(differing.isdigit() and int(differing) > 100,
          f"the title bar looks the same without the Chinese font ({differing} pixels differ)")


def remove(files):
    run("dpkg", "-r", PACKAGE)
    left = [path for path in files if os.path.lexists(path)]
    check(not left, f"dpkg -r left {left}")
    check(os.path.isfile(f"{STATE_DIR}/config.json"), f"dpkg -r did not keep {STATE_DIR}")
    run("dpkg", "--purge", PACKAGE)
    check(not os.path.lexists(STATE_DIR), f"dpkg --purge left {STATE_DIR}")


def main():
    if not elevated_session.inside():
        if len(sys.argv) != 2:
            print(__doc__, file=sys.stderr)
            return 2
        scratch = tempfile.mkdtemp(prefix="pelko-install-root-")
        try:
            return elevated_session.rerun(__file__, [os.path.abspath(sys.argv[1]), scratch])
        finally:
            os.rmdir(scratch)
    deb, scratch = sys.argv[1:]
    try:
        deb = enter_throwaway_root(scratch, deb)
        check(not os.path.exists("/usr/bin/pelko-hosts"), "the program is installed before the test installs it")
        files = install(deb)
        font = check_font()
        with elevated_session.ElevatedSession() as session:
            use_as_desktop_user(session)
            remove(files)
    except (elevated_session.Failure, desktop.Failure) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print(f"installed from the package, started from the menu entry as a user through polkit (title drawn with "
          f"{os.path.basename(font)}, activation written, files in {STATE_DIR}); removed, the files kept; purged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
