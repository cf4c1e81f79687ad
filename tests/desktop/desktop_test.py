#!/usr/bin/env python3
"""The real program under a virtual display, driven as a user would.

Starts itself again inside `unshare -m -n` (a private mount namespace, where /etc and /usr/bin
are overlaid and /etc/hosts is bind-mounted from a temporary file, and a private network namespace, which keeps the X server
and the network to this test) and `dbus-run-session`. Then starts Xvfb and openbox, copies the
executable into a temporary folder, gives the launches a runtime folder of the test's own (for the
single-instance guard) and puts a recording stand-in at /usr/bin/resolvectl. After a scenario every program still running must end on SIGTERM with
code 0, and no program may have reported a sanitizer error.

usage: desktop_test.py SCENARIO EXECUTABLE [WATCHER] [HOLDER]
"""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TITLE = "Pelko Hosts v1.2.0"
SCREEN = (1920, 1080)
SECOND_SCREEN = (1024, 768)
FAKE_HOSTS = "127.0.0.1 localhost\n10.9.8.7 desktop-test.invalid\n"
OUTER_NAMESPACE = "PELKO_DESKTOP_TEST_OUTER_MNT_NS"
TRAY_MENU = ["显示窗口 / Show", "刷新 DNS / Flush DNS", "退出 / Exit"]
TRAY_TITLE = "Pelko Hosts"
REPLY_CHANNEL = "libpelko-hosts-reply-channel.so"
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=20.0, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(interval)
    raise Failure(f"timed out waiting for {what}")


def run(*args, check_rc=True):
    done = subprocess.run(args, capture_output=True, text=True, timeout=30)
    if check_rc and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


def isolated():
    return OUTER_NAMESPACE in os.environ


def rerun_isolated(script, args):
    """Runs the script again inside private mount and network namespaces, with a session bus of its own."""
    os.environ[OUTER_NAMESPACE] = os.readlink("/proc/self/ns/mnt")
    inner = ["unshare", "-m", "-n", "dbus-run-session", "--", sys.executable, os.path.abspath(script)]
    return subprocess.run(inner + list(args)).returncode


class Desktop:
    """A virtual display with a window manager, a folder for the program and its processes."""

    def __init__(self):
        self.processes = []
        self.programs = []  # (process, log file) of each launch of the program
        self.work = tempfile.mkdtemp(prefix="pelko-desktop-")
        self.app_dir = os.path.join(self.work, "app")
        os.makedirs(self.app_dir)
        # The program's temporary folder, so that what it leaves there can be seen.
        self.tmp = os.path.join(self.work, "tmp")
        os.makedirs(self.tmp)
        # The user's runtime folder, which holds the single-instance guard of this test's launches.
        self.runtime = os.path.join(self.work, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        os.environ["XDG_RUNTIME_DIR"] = self.runtime

    def isolate_hosts_file(self):
        # Only ever inside a mount namespace of our own: the machine's /etc/hosts is never written.
        check(os.readlink("/proc/self/ns/mnt") != os.environ[OUTER_NAMESPACE],
              "not inside a private mount namespace")
        # An overlay first: the rolling copy and the temporary files land beside the hosts file.
        self.overlay("/etc")
        self.hosts = os.path.join(self.work, "hosts")
        with open(self.hosts, "w") as out:
            out.write(FAKE_HOSTS)
        run("mount", "--bind", self.hosts, "/etc/hosts")
        with open("/etc/hosts") as bound:
            check(bound.read() == FAKE_HOSTS, "/etc/hosts is not the temporary file")

    def overlay(self, folder):
        """Changes to `folder` land in a layer of the test's own, inside its mount namespace."""
        layer = os.path.join(self.work, "overlay" + folder.replace("/", "-"))
        os.makedirs(os.path.join(layer, "upper"))
        os.makedirs(os.path.join(layer, "work"))
        run("mount", "-t", "overlay", "overlay", "-o",
            f"lowerdir={folder},upperdir={layer}/upper,workdir={layer}/work", folder)

    def fake_resolvectl(self):
        # The core starts the flush program by its absolute path, in a clean environment.
        self.overlay("/usr/bin")
        self.resolvectl_log = os.path.join(self.work, "resolvectl.log")
        script = "/usr/bin/resolvectl"
        with open(script, "w") as out:
            out.write(f'#!/bin/sh\necho "$*" >> {self.resolvectl_log}\n')
        os.chmod(script, 0o755)

    def start_display(self, screens):
        read_end, write_end = os.pipe()
        sizes = [arg for number, (width, height) in enumerate(screens)
                 for arg in ("-screen", str(number), f"{width}x{height}x24")]
        # Listening only on the abstract socket of this network namespace, with no lock file, the
        # server shares nothing with those of other namespaces: in the /tmp they share, one of them
        # could otherwise take this display's socket and lock file.
        xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), *sizes, "-nolock", "-nolisten", "tcp",
                           "-nolisten", "unix"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display_out:
            number = display_out.readline().strip()
        check(number.isdigit() and xvfb.poll() is None, "Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        os.environ["NO_AT_BRIDGE"] = "1"  # no accessibility bus to start and leave behind
        self.spawn(["openbox"])
        wait_for("openbox", lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False))

    def spawn(self, args, log=None, **options):
        out = open(os.path.join(self.work, log), "w") if log else subprocess.DEVNULL
        process = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, start_new_session=True, **options)
        self.processes.append(process)
        return process

    def install(self, executable, config=None):
        self.executable = os.path.join(self.app_dir, "pelko-hosts")
        shutil.copy2(executable, self.executable)
        # The core, which keeps the program's files beside itself.
        shutil.copy2(os.path.join(os.path.dirname(executable), "pelko-hosts-core"), self.app_dir)
        # The web process's extension, through which the window sends replies.
        extensions = os.path.join(os.path.dirname(executable), "web-extensions")
        shutil.copytree(extensions, os.path.join(self.app_dir, "web-extensions"), dirs_exist_ok=True)
        if config is not None:
            with open(os.path.join(self.app_dir, "config.json"), "w") as out:
                json.dump(config, out, indent=2)

    def forget_app_files(self):
        """Removes the store and the configuration, so that the next launch is a first start."""
        shutil.rmtree(os.path.join(self.app_dir, "data"), ignore_errors=True)
        os.remove(os.path.join(self.app_dir, "config.json"))

    def launch(self, args=(), env=None, cwd=None):
        log = f"program-{len(self.programs) + 1}.log"
        # Each command the page calls, one line each: the program appends to the file it names.
        self.command_trace = os.path.join(self.work, f"commands-{len(self.programs) + 1}.log")
        open(self.command_trace, "w").close()
        # In the sanitizer build: GTK and WebKit keep memory until exit by design, so the program's
        # leak report would be theirs; every other check stays on.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        environment = dict(os.environ, TMPDIR=self.tmp, ASAN_OPTIONS=asan, PELKO_TRACE_COMMANDS=self.command_trace,
                           **(env or {}))
        environment = {name: value for name, value in environment.items() if value is not None}
        process = self.spawn([self.executable, *args], log=log, cwd=cwd or self.work, env=environment)
        self.programs.append((process, log))
        return process

    def log(self, program=None):
        """The output of one launch of the program, by default the last."""
        found = next(log for process, log in reversed(self.programs) if program in (None, process))
        with open(os.path.join(self.work, found)) as program_log:
            return program_log.read()

    def tray_folders(self):
        return glob.glob(os.path.join(self.tmp, "pelko-tray-*"))

    def extension_folders(self):
        return glob.glob(os.path.join(self.tmp, "pelko-web-extension-*"))

    def finish_programs(self):
        """Ends every program still running as the session would, and checks how each went."""
        for process, log in self.programs:
            if process.poll() is None:
                process.terminate()
                try:
                    status = process.wait(30)
                except subprocess.TimeoutExpired:
                    raise Failure(f"{log}: SIGTERM did not end the program")
                check(status == 0, f"{log}: SIGTERM ended the program with {status}")
        for process, log in self.programs:
            text = self.log(process)
            check(not any(report in text for report in SANITIZER_REPORTS), f"{log} has a sanitizer report:\n{text}")
        check(not self.tray_folders(), f"tray icon folders left behind: {self.tray_folders()}")
        check(not self.extension_folders(), f"web extension folders left behind: {self.extension_folders()}")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def windows_titled(title=TITLE):
    found = subprocess.run(["xdotool", "search", "--name", f"^{re.escape(title)}$"], capture_output=True, text=True)
    return found.stdout.split()


def main_window():
    return wait_for("the main window", lambda: (windows_titled() or [None])[0])


def window_info(window):
    info = run("xwininfo", "-id", window)
    value = lambda label: int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
    return {
        "x": value("Absolute upper-left X"),
        "y": value("Absolute upper-left Y"),
        "width": value("Width"),
        "height": value("Height"),
        "viewable": "IsViewable" in info,
    }


def is_viewable(window):
    return window_info(window)["viewable"]


def commands_called(desktop, name):
    """How often the page of the last launch has called the command."""
    with open(desktop.command_trace) as trace:
        return sum(line.split()[-1:] == [name] for line in trace)


def page_starts(desktop):
    """How often the page of the last launch has run its start-up, whose last call is the update check."""
    return commands_called(desktop, "check_update")


def wait_started(desktop, times=1):
    """The page of the last launch has run its start-up (that many times)."""
    wait_for("the page's start-up commands", lambda: page_starts(desktop) >= times)


def start(desktop, executable, config=None):
    """Installs and launches the program; waits for its window and the page's start-up."""
    desktop.install(executable, config)
    program = desktop.launch()
    window = main_window()
    wait_started(desktop)
    return program, window


def close_window(window):
    # Alt+F4 through the window manager: the close request a user makes. On a loaded machine the
    # window manager now and then misses the key, so it is pressed again, as a user would.
    for _ in range(3):
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        try:
            return wait_for("the window to hide", lambda: not is_viewable(window), timeout=4)
        except Failure:
            pass
    raise Failure("Alt+F4 did not hide the window")


def press_alt_h():
    run("xdotool", "key", "alt+h")


def scenario_window(desktop, args):
    """Title, size, minimum size, centring, no frame; the page reaches the native side."""
    program, window = start(desktop, args[0])
    info = window_info(window)
    check((info["width"], info["height"]) == (1000, 680), f"size is {info}")
    check((info["x"], info["y"]) == ((SCREEN[0] - 1000) // 2, (SCREEN[1] - 680) // 2), f"not centred: {info}")
    hints = run("xprop", "-id", window, "WM_NORMAL_HINTS", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS")
    check("minimum size: 800 by 500" in hints, f"minimum size hint: {hints}")
    check("_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" in hints, f"the window manager framed it: {hints}")
    # The decorations field of the Motif hints (third value) is 0: no title bar, no border.
    motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", hints).group(1).split(", ")
    check(int(motif[0], 16) & 2 and int(motif[2], 16) == 0, f"decorations asked for: {motif}")
    run("xdotool", "windowsize", "--sync", window, "500", "300", check_rc=False)
    time.sleep(0.5)
    shrunk = window_info(window)
    check(shrunk["width"] >= 800 and shrunk["height"] >= 500, f"shrank below the minimum: {shrunk}")
    check(program.poll() is None, "the program ended")
    with open("/etc/hosts") as hosts:
        check(hosts.read() == FAKE_HOSTS, "start-up changed the hosts file")
    print("window: title, size, minimum, centring, no frame, start-up commands")


def scenario_close_and_return(desktop, args):
    """Closing hides; Alt+H brings it back; a later launch hands over, ends with 0 and shows it."""
    program, window = start(desktop, args[0])
    close_window(window)
    time.sleep(0.5)
    check(program.poll() is None, "closing the window ended the program")
    check(windows_titled() == [window], "the window was destroyed rather than hidden")

    press_alt_h()
    wait_for("Alt+H to show the window", lambda: is_viewable(window), timeout=10)
    press_alt_h()  # pressed again while in front: it stays
    time.sleep(0.5)
    check(is_viewable(window), "Alt+H hid the window")

    close_window(window)
    second = subprocess.run([desktop.executable, "--ignored", "argument"], cwd="/", timeout=30,
                            capture_output=True, text=True)
    check(second.returncode == 0, f"the later launch ended with {second.returncode}: {second.stderr}")
    wait_for("the later launch to show the first window", lambda: is_viewable(window), timeout=10)
    check(windows_titled() == [window], "the later launch opened a window of its own")

    # The hand-over needs no display: a later launch from outside the session still reaches it.
    close_window(window)
    headless = desktop.launch(env={"DISPLAY": None})
    status = headless.wait(30)
    check(status == 0, f"the later launch without a display ended with {status}: {desktop.log(headless)}")
    wait_for("the display-less launch to show the first window", lambda: is_viewable(window), timeout=10)
    check(program.poll() is None, "the first instance ended")
    print("close and return: hidden on close, Alt+H, later launches with and without a display")


def visible_windows_of(program):
    """The program's windows that are on screen, menus included."""
    return run("xdotool", "search", "--onlyvisible", "--class", f"^{program}$", check_rc=False).split()


def drawn_extent(window):
    """The size and place ("WxH+X+Y") of what `window` shows over its background, once it shows
    more than a background."""
    colours, extent = run("/usr/bin/import", "-window", window, "-format", "%k %@", "info:").split()
    return extent if int(colours) > 2 else None


def read_tray(watcher_log):
    line = wait_for("the tray icon to register", lambda: next(
        (l for l in open(watcher_log).read().splitlines() if l.startswith("REGISTER")), None))
    _, sender, item = line.split()[:3]
    menu = run("gdbus", "call", "--session", "--dest", sender, "--object-path", item, "--method",
               "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu")
    menu_path = re.search(r"'(/[^']*)'", menu).group(1)
    layout = run("gdbus", "call", "--session", "--dest", sender, "--object-path", menu_path, "--method",
                 "com.canonical.dbusmenu.GetLayout", "0", "10", "@as ['label']")
    items = re.findall(r"<\((\d+), \{'label': <'([^']*)'>\}", layout)
    return sender, item, menu_path, items


def tray_clicker(watcher_log):
    """Clicks an item of the tray menu by its label, as the tray host does."""
    sender, _, menu_path, items = read_tray(watcher_log)
    ids = {label: number for number, label in items}

    def click(label, check_rc=True):
        run("gdbus", "call", "--session", "--dest", sender, "--object-path", menu_path, "--method",
            "com.canonical.dbusmenu.Event", ids[label], "clicked", "<int32 0>", "0", check_rc=check_rc)

    return click


def scenario_tray(desktop, args):
    """The tray menu's items and texts; its flush, show and exit items; the icon's activation."""
    executable, watcher = args[0], args[1]
    watcher_process = desktop.spawn([watcher], log="watcher.log")
    watcher_log = os.path.join(desktop.work, "watcher.log")
    wait_for("the stand-in tray host", lambda: "READY" in open(watcher_log).read())
    desktop.install(executable)
    program = desktop.launch()
    window = main_window()
    wait_started(desktop)
    sender, item, _, items = read_tray(watcher_log)
    labels = [label for _, label in items]
    check(labels == TRAY_MENU, f"menu: {labels}")
    click = tray_clicker(watcher_log)
    click("刷新 DNS / Flush DNS")
    wait_for("resolvectl flush-caches", lambda: os.path.exists(desktop.resolvectl_log) and
             open(desktop.resolvectl_log).read() == "flush-caches\n")
    check(program.poll() is None, "the flush ended the program")

    close_window(window)
    click("显示窗口 / Show")
    wait_for("the show item to show the window", lambda: is_viewable(window), timeout=10)

    # A middle click (the host sends SecondaryActivate) does nothing; a left click (Activate) shows it.
    def activate(activation):
        run("gdbus", "call", "--session", "--dest", sender, "--object-path", item, "--method",
            f"org.kde.StatusNotifierItem.{activation}", "0", "0")

    close_window(window)
    activate("SecondaryActivate")
    time.sleep(1.5)  # what must not happen has no event to wait for
    check(not is_viewable(window), "SecondaryActivate showed the window")
    activate("Activate")
    wait_for("Activate to show the window", lambda: is_viewable(window), timeout=10)
    tooltip = run("gdbus", "call", "--session", "--dest", sender, "--object-path", item, "--method",
                  "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "ToolTip")
    check(f"'{TRAY_TITLE}'" in tooltip, f"the item's ToolTip is {tooltip}")

    close_window(window)
    # The program may end before the menu's answer to the click reaches the tray host.
    click("退出 / Exit", check_rc=False)
    try:
        status = program.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the exit item did not end the program")
    check(status == 0, f"the exit item ended the program with {status}")
    check(watcher_process.poll() is None, "the tray host went away")
    print("tray: items in order, flush, show, Activate shows, SecondaryActivate does not, tooltip, exit with 0")


def full_config(shortcut):
    return {
        "hostsPath": "/etc/hosts", "autoSave": False, "theme": "system", "locale": "en-US",
        "flushDnsOnSave": False, "activeGroupId": "", "shortcutToggleWindow": shortcut,
        "installId": "5f0c3b7e-2a4d-4c1e-9b8a-0d6e7f8a9b0c", "lastUpdateCheckAt": None,
        "minUpdateCheckIntervalSeconds": 3600,
    }


def scenario_unusable_saved_shortcut(desktop, args):
    """A saved shortcut that does not parse, or that another client holds, leaves start-up working."""
    executable, holder = args[0], args[1]
    # Does not parse: the program starts, and no Alt+H or anything else is grabbed.
    desktop.install(executable, full_config("Alt+Space"))
    program = desktop.launch()
    window = main_window()
    wait_started(desktop)
    close_window(window)
    press_alt_h()
    time.sleep(1)
    check(not is_viewable(window), "a shortcut is active although the saved one does not parse")
    check(program.poll() is None, "the program ended")
    os.killpg(program.pid, signal.SIGTERM)
    program.wait(10)
    wait_for("the first window to go", lambda: not windows_titled())

    # Held by another client: the program starts all the same.
    held = desktop.spawn([holder, "h", "alt"], log="holder.log")
    wait_for("the other client's grab", lambda: "HELD" in open(os.path.join(desktop.work, "holder.log")).read())
    shutil.rmtree(os.path.join(desktop.app_dir, "data"))
    desktop.install(executable, full_config("Alt+H"))
    program = desktop.launch()
    main_window()
    wait_started(desktop)
    check(program.poll() is None, "the program ended although only its shortcut was taken")
    check(held.poll() is None, "the other client lost its grab")
    check("error" not in desktop.log().lower(), f"the program reported: {desktop.log()}")
    print("unusable saved shortcut: start-up goes on")


def click_page(window, x, y):
    """Clicks the page at (x, y) in CSS pixels from the window's top left (the page is unscaled)."""
    info = window_info(window)
    # No --sync: it waits for a pointer motion, and there is none when the pointer is already there.
    run("xdotool", "mousemove", str(info["x"] + x), str(info["y"] + y), "click", "1")


def question_of(window):
    """The message box that the window's page opened (a "Pelko Hosts" window transient for it), if any."""
    for candidate in windows_titled("Pelko Hosts"):
        owner = run("xprop", "-id", candidate, "WM_TRANSIENT_FOR", check_rc=False)
        if "#" in owner and int(owner.split("#")[-1], 16) == int(window):
            return candidate
    return None


def native_question(window):
    """Waits for the page's yes/no question as a native message box of the window and focuses it."""
    question = wait_for("the native question", lambda: question_of(window), timeout=10)
    run("xdotool", "windowactivate", "--sync", question)


def click_until(window, what, points, done, reset=None, tries=4):
    """Clicks the points in turn, each after the page's slide-in effects, until `done` holds.
    The page's state is not visible from here: a try that a busy machine made too early is
    undone by pressing `reset` (if any) and made again."""
    for _ in range(tries):
        for x, y in points:
            click_page(window, x, y)
            time.sleep(0.8)
        try:
            return wait_for(what, done, timeout=5)
        except Failure:
            if reset:
                run("xdotool", "key", reset)
                time.sleep(0.8)
    raise Failure(f"timed out waiting for {what}")


def scenario_backup_restore_question(desktop, args):
    """The backup drawer asks the native yes/no question before a restore: No keeps, Yes restores."""
    desktop.install(args[0], full_config("Alt+H"))
    desktop.launch()
    window = main_window()
    wait_started(desktop)
    # Places in the English page at 1000 by 680: Tools, its Backup Manager item, the drawer's
    # Create Backup button, then the Restore button of the first backup.
    backups = os.path.join(desktop.app_dir, "backups")
    click_until(window, "the backup", [(44, 58), (86, 136), (924, 104)],
                lambda: os.path.isdir(backups) and os.listdir(backups), reset="Escape")
    changed = FAKE_HOSTS + "10.6.6.6 changed.invalid\n"
    with open("/etc/hosts", "w") as hosts:
        hosts.write(changed)

    # A declined question leaves the drawer open, so the second click finds Restore again.
    for answer, expected in (("alt+n", changed), ("alt+y", FAKE_HOSTS)):
        click_until(window, "the native question", [(881, 162)], lambda: question_of(window))
        native_question(window)
        run("xdotool", "key", "--clearmodifiers", answer)
        wait_for("the question to close", lambda: question_of(window) is None, timeout=10)
        wait_for(f"the hosts file after {answer}", lambda: open("/etc/hosts").read() == expected, timeout=10)
    print("backup restore question: native, No keeps the hosts file, Yes restores it")


def scenario_export_copy(desktop, args):
    """Copy in the export dialog puts the group's text on the X clipboard."""
    desktop.install(args[0], full_config("Alt+H"))
    desktop.launch()
    window = main_window()
    wait_started(desktop)
    # The entry table's Export button, then the dialog's Copy button.
    clipboard = lambda: run("xclip", "-o", "-selection", "clipboard", check_rc=False)
    copied = click_until(window, "the copied text on the clipboard", [(897, 104), (837, 300)], clipboard,
                         reset="Escape")
    check(copied == FAKE_HOSTS.rstrip("\n"), f"the clipboard holds {copied!r}")
    print("export copy: the group's text reached the X clipboard")


def scenario_entry_table(desktop, args):
    """The table of the /etc/hosts group is drawn; an entry switched off in it and saved with
    Ctrl+S leaves the hosts file."""
    desktop.install(args[0], full_config("Alt+H"))
    desktop.launch()
    window = main_window()
    wait_started(desktop)
    time.sleep(0.5)  # the first rows are drawn after the groups arrive
    shot = os.path.join(desktop.work, "table.png")
    run("/usr/bin/import", "-window", window, shot)
    colours = int(run("/usr/bin/convert", shot, "-format", "%k", "info:"))
    check(colours > 16, f"the window looks blank: {colours} colours")
    # The page's text as a user copies it: select everything, copy, read the X clipboard.
    click_page(window, 600, 500)
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+c")
    clipboard = lambda: run("xclip", "-o", "-selection", "clipboard", check_rc=False)
    text = wait_for("the page's text on the clipboard", clipboard, timeout=10)
    for hostname in ("localhost", "desktop-test.invalid"):
        check(hostname in text, f"{hostname} is not in the page's text: {text!r}")
    # The switch of the second row (desktop-test.invalid) in the English page at 1000 by 680.
    click_page(window, 290, 209)
    time.sleep(0.5)  # the switch's reply; the hosts file is written only on saving
    check(open("/etc/hosts").read() == FAKE_HOSTS, "switching an entry wrote the hosts file")
    run("xdotool", "key", "--clearmodifiers", "ctrl+s")

    def saved():
        hosts = open("/etc/hosts").read()
        return "localhost" in hosts and "desktop-test.invalid" not in hosts

    wait_for("the hosts file without the switched-off entry", saved, timeout=10)
    print("entry table: drawn, host names in the page, a switched-off entry saved with Ctrl+S")


def copy_page_text(window):
    """The page's text as a user copies it: select everything, copy, read the X clipboard."""
    click_page(window, 600, 500)
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "ctrl+c")
    return run("xclip", "-o", "-selection", "clipboard", check_rc=False)


def pixel(shot, x, y):
    return run("/usr/bin/convert", shot, "-crop", f"1x1+{x}+{y}", "-format", "%[pixel:p]", "info:").strip()


def scenario_frame(desktop, args):
    """The whole frame is drawn, and the sidebar lists the groups of the bind-mounted /etc/hosts."""
    with open("/etc/hosts", "w") as hosts:
        hosts.write(FAKE_HOSTS + "# @group Work\n10.1.1.1 work.test\n# @end\n# @group Ads\n0.0.0.0 ads.test\n# @end\n")
    desktop.install(args[0])
    desktop.launch()
    window = main_window()
    wait_started(desktop)
    # Toolbar, sidebar (each group's name and entry count, in the file's order), status bar: the
    # file holds the lines of Work and Ads too, which the list renders only while they are on.
    frame = re.compile(r"^工具\s+分组\s+System\s+2\s+Work\s+1\s+Ads\s+1\s.*2 / 4 条记录已启用\s+有未保存的更改$", re.S)
    wait_for("the frame and the groups in the page's text", lambda: frame.match(copy_page_text(window)), timeout=15)
    # The selected group's row (the first, 220 px wide below the 76 px of title bar, toolbar and
    # sidebar header) in the kit's primary colour: the styles are applied, not only the text.
    shot = os.path.join(desktop.work, "frame.png")
    run("/usr/bin/import", "-window", window, shot)
    check(pixel(shot, 150, 129) == "srgb(64,158,255)", f"the selected row is {pixel(shot, 150, 129)}")
    print("frame: title bar, toolbar, sidebar with the hosts file's groups, status bar")


def descendants(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as children:
            for child in map(int, children.read().split()):
                found += [child] + descendants(child)
    return found


def loaded_by_web_process(program, module):
    """Whether a process below the program has the module mapped."""
    def maps(pid):
        try:
            with open(f"/proc/{pid}/maps") as mapped:
                return module in mapped.read()
        except OSError:
            return False

    return any(maps(pid) for pid in descendants(program.pid))


def scenario_large_reply(desktop, args):
    """A blocklist-sized group reaches the page through the web process's reply channel."""
    entries = 30000
    with open("/etc/hosts", "w") as hosts:
        hosts.write("# @group Blocklist\n" + "".join(f"0.0.0.0 ads-{n}.test\n" for n in range(entries)) + "# @end\n")
    desktop.install(args[0])
    program = desktop.launch()
    window = main_window()
    wait_started(desktop)
    counted = re.compile(rf"\bBlocklist\s+{entries}\s.*{entries} / {entries} 条记录已启用", re.S)
    wait_for("the group and its count in the page's text", lambda: counted.search(copy_page_text(window)), timeout=20)

    check(loaded_by_web_process(program, REPLY_CHANNEL), "no web process has the reply channel loaded")
    print("large reply: 30,000 entries shown, through the web process's reply channel")


def web_processes(program):
    def is_web_process(pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                return comm.read().startswith("WebKitWebProces")
        except OSError:
            return False

    return [pid for pid in descendants(program.pid) if is_web_process(pid)]


def scenario_web_process_crash(desktop, args):
    """A page whose web process is killed starts again as at launch, again and again."""
    with open("/etc/hosts", "a") as hosts:
        hosts.write("# @group Crashproof\n10.1.1.1 crash.test\n# @end\n")
    program, window = start(desktop, args[0])
    for start_number in (2, 3):
        crashed = web_processes(program)
        check(crashed, "no web process")
        for pid in crashed:
            os.kill(pid, signal.SIGKILL)
        wait_for("the page to start again", lambda: page_starts(desktop) >= start_number, timeout=30)
        with open(desktop.command_trace) as trace:
            commands = [line.split()[-1] for line in trace if line.split()]
        check(commands.count("get_config") >= start_number and commands.count("read_hosts_file") >= start_number,
              f"the page did not load its configuration and groups again: {commands}")
        check(not set(web_processes(program)) & set(crashed), f"the killed web process is still there: {crashed}")
    check(program.poll() is None and windows_titled() == [window], "the program or its window went away")
    shown = [""]

    def lists_groups():
        shown[0] = copy_page_text(window)
        return "Crashproof" in shown[0]

    try:
        wait_for("the restarted page to list the groups", lists_groups, timeout=15)
    except Failure as failure:
        raise Failure(f"{failure}; the page shows: {shown[0]!r}")
    print("web process crash: the page starts again after each crash")


def scenario_planted_extension(desktop, args):
    """Only the program's own web-process module is loaded, and only when no one else may change
    it; without it the page still starts."""
    desktop.install(args[0])
    extensions = os.path.join(desktop.app_dir, "web-extensions")
    own = os.path.join(extensions, REPLY_CHANNEL)
    shutil.copy2(own, os.path.join(extensions, "libplanted.so"))
    program = desktop.launch()
    main_window()
    wait_started(desktop)
    check(loaded_by_web_process(program, REPLY_CHANNEL), "the program's own module was not loaded")
    check(not loaded_by_web_process(program, "libplanted.so"), "the planted module was loaded")
    desktop.finish_programs()
    wait_for("the window to go", lambda: not windows_titled())

    os.chmod(own, 0o775)
    program = desktop.launch()
    main_window()
    wait_started(desktop)
    check(not loaded_by_web_process(program, REPLY_CHANNEL), "a group-writable module was loaded")
    check(program.poll() is None, "the program ended")
    print("planted extension: only the own module, only when safe; the page starts without it")


def scenario_hung_first_instance(desktop, args):
    """A later launch waits for a stopped first instance, showing nothing, and hands over once it resumes."""
    first, window = start(desktop, args[0])
    close_window(window)
    os.kill(first.pid, signal.SIGSTOP)
    try:
        later = desktop.launch()
        # What must not happen has no event to wait for: give the later launch time to go wrong.
        time.sleep(2)
        check(later.poll() is None, f"the later launch did not wait: {later.returncode}, {desktop.log(later)}")
        check(windows_titled() == [window], "the later launch opened a window of its own")
        check(len(desktop.tray_folders()) == 1, f"the later launch made a tray icon: {desktop.tray_folders()}")
    finally:
        os.kill(first.pid, signal.SIGCONT)
    status = later.wait(30)
    check(status == 0, f"the later launch ended with {status}: {desktop.log(later)}")
    wait_for("the resumed first instance to show its window", lambda: is_viewable(window), timeout=10)
    check(windows_titled() == [window], "a second window appeared")
    print("hung first instance: the later launch waits, then hands over")


# Run as another user: takes every single-instance name it can before the program starts and keeps it.
SQUATTER = r"""
import os, socket, sys
held = []
old_name = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
old_name.bind("\0com.pelko.hosts-sim-0")  # the name an earlier version listened under
old_name.listen(0)
held.append(old_name)
for folder in sys.argv[1:]:
    try:
        os.makedirs(folder, mode=0o777)
        print("took", folder, flush=True)
    except OSError as error:
        print("refused", folder, error.strerror, flush=True)
print("READY", flush=True)
sys.stdin.read()
"""


def scenario_another_user_first(desktop, args):
    """Another user holds what single-instance names it can first: the first launch is the one
    instance and a later one hands over to it."""
    if os.getuid() != 0:
        print("SKIP another user first: needs root to act as another user")
        return
    desktop.install(args[0])
    squatter = desktop.spawn(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                              SQUATTER, os.path.join(desktop.runtime, "com.pelko.hosts"), "/run/com.pelko.hosts"],
                             log="squatter.log", stdin=subprocess.PIPE)
    squatter_log = os.path.join(desktop.work, "squatter.log")
    wait_for("the other user's names", lambda: "READY" in open(squatter_log).read())
    check("took" not in open(squatter_log).read(), f"the other user made a folder: {open(squatter_log).read()}")
    program, window = desktop.launch(), main_window()
    wait_started(desktop)
    close_window(window)
    later = subprocess.run([desktop.executable], cwd="/", timeout=30, capture_output=True, text=True)
    check(later.returncode == 0, f"the later launch ended with {later.returncode}: {later.stderr}")
    wait_for("the later launch to show the first window", lambda: is_viewable(window), timeout=10)
    check(windows_titled() == [window], f"more than one window: {windows_titled()}")
    check(program.poll() is None and squatter.poll() is None, "the program or the other user's names went away")
    print("another user first: one instance, and a later launch hands over to it")


def scenario_ends_on_signal(desktop, args):
    """SIGTERM (log-out) and SIGINT end the program as its exit item does: code 0, no tray icon left."""
    desktop.install(args[0])
    for number in (signal.SIGTERM, signal.SIGINT):
        program = desktop.launch()
        main_window()
        wait_for("the tray icon", desktop.tray_folders)
        program.send_signal(number)
        try:
            status = program.wait(30)
        except subprocess.TimeoutExpired:
            raise Failure(f"{number.name} did not end the program")
        check(status == 0, f"{number.name} ended the program with {status}")
        check(not desktop.tray_folders(), f"{number.name} left the tray icon behind: {desktop.tray_folders()}")
        wait_for("the window to go", lambda: not windows_titled())
    print("ends on signal: SIGTERM and SIGINT exit with 0 and take the tray icon along")


NOTES_GROUP = "# @group Notes\n10.1.1.1 notes.test\n# @end\n"
# In the English page at 1000 by 680: the group Notes in the list, the Text switch, the editor.
NOTES_ITEM, TEXT_VIEW_SWITCH, EDITOR = (100, 157), (463, 104), (600, 300)


def type_in_notes_text_view(desktop, window, line):
    """Opens the text view of the switched-off group Notes and puts a line at its end."""
    click_page(window, *NOTES_ITEM)
    click_page(window, *TEXT_VIEW_SWITCH)
    wait_for("the text view's load", lambda: commands_called(desktop, "get_group_text"), timeout=10)
    time.sleep(0.5)  # the text is put in the editor
    click_page(window, *EDITOR)
    run("xdotool", "key", "--clearmodifiers", "ctrl+End", "Return")
    # Pasted with one key: typed key by key, the last keys of a long line reach a busy page later
    # than its save would.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=line, text=True, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    run("xdotool", "key", "--clearmodifiers", "ctrl+v")
    time.sleep(0.2)  # the key reaches the page; its save waits 500 ms after the last change


def scenario_ends_keeping_typing(desktop, args):
    """A line typed in the text view and the program ended at once, by the tray's Exit, SIGTERM,
    SIGHUP or the display going away: it ends with 0, and the group's file holds the line, also
    after the restart."""
    executable, watcher = args[0], args[1]
    with open(desktop.hosts, "a") as hosts:
        hosts.write(NOTES_GROUP)
    desktop.install(executable, full_config(""))
    notes_file = os.path.join(desktop.app_dir, "data", "Notes.hosts")
    ways = {
        "tray-exit": lambda program, click: click("退出 / Exit", check_rc=False),
        "sigterm": lambda program, click: program.send_signal(signal.SIGTERM),
        "sighup": lambda program, click: program.send_signal(signal.SIGHUP),
        # Last: the restart needs a display of its own.
        "display-lost": lambda program, click: next(
            process for process in desktop.processes if process.args[0] == "Xvfb" and process.poll() is None).kill(),
    }
    for way, end in ways.items():
        # A tray host of each launch's own, so that its log names only this launch's icon.
        watcher_log = os.path.join(desktop.work, f"watcher-{way}.log")
        tray_host = desktop.spawn([watcher], log=os.path.basename(watcher_log))
        wait_for("the stand-in tray host", lambda: "READY" in open(watcher_log).read())
        program = desktop.launch()
        window = main_window()
        wait_started(desktop)
        click = tray_clicker(watcher_log)
        line = f"10.7.7.7 typed-before-{way}.test"
        type_in_notes_text_view(desktop, window, line)
        end(program, click)
        try:
            status = program.wait(15)
        except subprocess.TimeoutExpired:
            raise Failure(f"{way} did not end the program")
        check(status == 0, f"{way} ended the program with {status}")
        stored = open(notes_file).read()
        check(line in stored, f"{way}: the typed line is not in the group's file: {stored!r}")
        if way == "display-lost":
            desktop.start_display([SCREEN])
        else:
            wait_for("the window to go", lambda: not windows_titled())
        tray_host.terminate()
        tray_host.wait()
    desktop.launch()
    main_window()
    wait_started(desktop)
    stored = open(notes_file).read()
    check(all(f"typed-before-{way}.test" in stored for way in ways), f"after the restart the group holds {stored!r}")
    print("ends keeping typing: the tray's Exit, SIGTERM, SIGHUP and the display's loss store the text view's last"
          " keys and end with 0")


def scenario_stale_folders(desktop, args):
    """The temporary folders of a killed instance go at the next start; a running instance's
    (locked, as the program locks its own) and another user's stay."""
    desktop.install(args[0])
    program = desktop.launch()
    main_window()
    wait_for("the instance's folders", lambda: desktop.tray_folders() and desktop.extension_folders())
    left = desktop.tray_folders() + desktop.extension_folders()
    program.kill()
    program.wait()
    check(all(os.path.isdir(folder) for folder in left), f"the killed instance's folders went by themselves: {left}")
    running = os.path.join(desktop.tmp, "pelko-tray-Runnin")
    os.mkdir(running, 0o700)
    holder = desktop.spawn([sys.executable, "-c", "import fcntl, os, sys, time\n"
                            "fcntl.flock(os.open(sys.argv[1], os.O_RDONLY), fcntl.LOCK_EX)\n"
                            "print('HELD', flush=True)\ntime.sleep(600)", running], log="holder.log")
    wait_for("the running instance's lock", lambda: "HELD" in open(os.path.join(desktop.work, "holder.log")).read())
    foreign = os.path.join(desktop.tmp, "pelko-web-extension-Others")
    os.mkdir(foreign, 0o700)
    os.chown(foreign, 65534, 65534)

    desktop.launch()
    main_window()
    wait_started(desktop)
    check(not any(os.path.exists(folder) for folder in left), f"the killed instance's folders stayed: {left}")
    check(os.path.isdir(running), "a running instance's folder was removed")
    check(os.path.isdir(foreign), "another user's folder was removed")
    holder.terminate()
    holder.wait()
    os.rmdir(running)
    os.rmdir(foreign)
    print("stale folders: a killed instance's go at the next start, a running one's and another user's stay")


def scenario_second_screen(desktop, args):
    """Alt+H works while another program on the display's second screen has the keyboard."""
    _, window = start(desktop, args[0])
    close_window(window)
    other_screen = dict(os.environ, DISPLAY=os.environ["DISPLAY"] + ".1")
    desktop.spawn(["xmessage", "-geometry", "+40+40", "another program"], env=other_screen)
    other = wait_for("the other program's window", lambda: subprocess.run(
        ["xdotool", "search", "--name", "^xmessage$"], env=other_screen, capture_output=True, text=True).stdout.split())
    subprocess.run(["xdotool", "mousemove", "--screen", "1", "50", "50"], env=other_screen, check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", other[0]], env=other_screen, check=True)
    press_alt_h()
    wait_for("Alt+H from the second screen to show the window", lambda: is_viewable(window), timeout=10)
    print("second screen: the shortcut is grabbed there too")


def scenario_without_tray_host(desktop, args):
    """With no session bus, and with a bus but no tray host, the window and page work; without a
    host the icon's stand-in is a status icon, which an XEmbed notification area shows at its own
    size, whose click opens the tray menu, and which goes when a tray host turns up and gets the
    icon and its menu."""
    executable, watcher, xembed_tray = args[0], args[1], args[2]
    desktop.install(executable)
    no_bus = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(desktop.work, "no-bus")}
    program = desktop.launch(env=no_bus)
    window = main_window()
    wait_started(desktop)
    check(is_viewable(window) and program.poll() is None, "the program is not running with its window")
    desktop.finish_programs()
    wait_for("the window to go", lambda: not windows_titled())

    program = desktop.launch()
    main_window()
    wait_started(desktop)
    wait_for("the status icon", lambda: windows_titled(TRAY_TITLE))
    desktop.spawn([xembed_tray], log="xembed-tray.log")
    docked = wait_for("the status icon in the notification area", lambda: re.search(
        r"^DOCKED (\d+)$", open(os.path.join(desktop.work, "xembed-tray.log")).read(), re.M))
    # The 16-pixel icon fills the area's 24-pixel place: what is drawn spans more than 16 pixels.
    extent = wait_for("the icon to be drawn", lambda: drawn_extent(docked.group(1)))
    width, height = (int(side) for side in re.match(r"(\d+)x(\d+)", extent).groups())
    check(min(width, height) > 16, f"the icon is drawn at {extent} in a 24-pixel place")
    # A click on it opens the tray menu; its middle item flushes the DNS cache.
    shown_before = set(visible_windows_of("pelko-hosts"))
    icon = window_info(docked.group(1))
    run("xdotool", "mousemove", str(icon["x"] + 12), str(icon["y"] + 12), "click", "1")
    menu = window_info(wait_for("the tray menu", lambda: next(iter(set(visible_windows_of("pelko-hosts")) - shown_before), None)))
    run("xdotool", "mousemove", str(menu["x"] + menu["width"] // 2), str(menu["y"] + menu["height"] // 2), "click", "1")
    wait_for("resolvectl flush-caches", lambda: os.path.exists(desktop.resolvectl_log) and
             open(desktop.resolvectl_log).read() == "flush-caches\n")
    desktop.spawn([watcher], log="watcher.log")
    watcher_log = os.path.join(desktop.work, "watcher.log")
    wait_for("the stand-in tray host", lambda: "READY" in open(watcher_log).read())
    labels = [label for _, label in read_tray(watcher_log)[3]]
    check(labels == TRAY_MENU, f"menu: {labels}")
    wait_for("the status icon to go", lambda: not windows_titled(TRAY_TITLE))
    check(program.poll() is None, "the program ended")
    print("without a tray host: window and page work; the status icon fills its place and opens the menu;"
          " a later tray host gets the icon")


def drag(start, by):
    """Presses the left button at `start` (root coordinates), moves by `by` in steps and lets go."""
    run("xdotool", "mousemove", str(start[0]), str(start[1]))
    time.sleep(0.2)
    run("xdotool", "mousedown", "1")
    time.sleep(0.2)
    for step in range(1, 6):
        run("xdotool", "mousemove", str(start[0] + by[0] * step // 5), str(start[1] + by[1] * step // 5))
        time.sleep(0.05)
    time.sleep(0.2)
    run("xdotool", "mouseup", "1")


def geometry_after(window, what, expected):
    """Waits until the window's (x, y, width, height) is `expected`."""
    seen = [None]

    def probe():
        info = window_info(window)
        seen[0] = (info["x"], info["y"], info["width"], info["height"])
        return seen[0] == expected

    try:
        wait_for(what, probe, timeout=5)
    except Failure:
        raise Failure(f"{what}: the window is {seen[0]}, not {expected}")


def maximized(window):
    state = run("xprop", "-id", window, "_NET_WM_STATE")
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def scenario_window_edges(desktop, args):
    """The frameless window's edges and corners resize it, down to its minimum; a double click in
    the title bar maximises it and a second one restores it."""
    _, window = start(desktop, args[0])
    x, y = (SCREEN[0] - 1000) // 2, (SCREEN[1] - 680) // 2
    geometry_after(window, "the window at its start", (x, y, 1000, 680))
    drag((x + 1000 - 2, y + 340), (100, 0))
    geometry_after(window, "the right edge dragged by 100", (x, y, 1100, 680))
    drag((x + 2, y + 2), (-60, -40))
    x, y = x - 60, y - 40
    geometry_after(window, "the top left corner dragged both ways", (x, y, 1160, 720))
    drag((x + 1, y + 360), (500, 0))
    geometry_after(window, "the left edge dragged past the minimum width", (x + 360, y, 800, 720))
    x += 360
    drag((x + 400, y + 720 - 1), (0, -400))
    geometry_after(window, "the bottom edge dragged past the minimum height", (x, y, 800, 500))

    # The title bar's drag area, beside the title: a double click maximises, the next restores.
    for expected in (True, False):
        info = window_info(window)
        run("xdotool", "mousemove", str(info["x"] + 400), str(info["y"] + 20))
        time.sleep(0.3)
        run("xdotool", "click", "--repeat", "2", "--delay", "120", "1")
        wait_for(f"a double click to {'maximise' if expected else 'restore'} the window",
                 lambda: maximized(window) == expected, timeout=5)
        if expected:
            geometry_after(window, "the maximised window", (0, 0, *SCREEN))
            # Maximised, the edges are the page's: a drag from the right one resizes nothing.
            drag((SCREEN[0] - 2, SCREEN[1] // 2), (-100, 0))
            time.sleep(0.5)
            check(maximized(window), "a drag from the edge of the maximised window restored it")
            geometry_after(window, "the maximised window after a drag from its edge", (0, 0, *SCREEN))
    geometry_after(window, "the restored window", (x, y, 800, 500))
    drag((x + 400, y + 20), (50, 30))
    geometry_after(window, "the title bar dragged", (x + 50, y + 30, 800, 500))
    print("window edges: an edge, a corner both ways, the minimum; a double click on the title bar"
          " maximises and restores, a drag moves")


def tray_tooltip_shown(program, before):
    """Whether a tooltip window of the program is on screen besides the windows in `before`."""
    for candidate in set(visible_windows_of(program)) - before:
        kind = run("xprop", "-id", candidate, "_NET_WM_WINDOW_TYPE", check_rc=False)
        if "_NET_WM_WINDOW_TYPE_TOOLTIP" in kind:
            return True
    return False


def scenario_tray_clicks(desktop, args):
    """Without a tray host, the status icon docked in an XEmbed notification area: a left click
    shows the hidden window, and so does a double click; a right click opens the menu and shows
    nothing; a middle click does nothing; hovering shows the tooltip."""
    executable, xembed_tray = args[0], args[1]
    _, window = start(desktop, executable)
    desktop.spawn([xembed_tray], log="xembed-tray.log")
    docked = wait_for("the status icon in the notification area", lambda: re.search(
        r"^DOCKED (\d+)$", open(os.path.join(desktop.work, "xembed-tray.log")).read(), re.M))
    wait_for("the icon to be drawn", lambda: drawn_extent(docked.group(1)))
    icon = window_info(docked.group(1))
    centre = (str(icon["x"] + 12), str(icon["y"] + 12))
    others = set(visible_windows_of("pelko-hosts"))

    def menu_open():
        return bool(set(visible_windows_of("pelko-hosts")) - others - {window})

    def close_menu():
        run("xdotool", "key", "Escape")
        wait_for("the tray menu to close", lambda: not menu_open(), timeout=5)

    close_window(window)
    others = set(visible_windows_of("pelko-hosts"))
    run("xdotool", "mousemove", *centre, "click", "3")
    wait_for("a right click to open the tray menu", menu_open, timeout=5)
    time.sleep(1)  # what must not happen has no event to wait for
    check(not is_viewable(window), "a right click showed the window")
    close_menu()

    run("xdotool", "mousemove", *centre, "click", "2")
    time.sleep(1.5)
    check(not is_viewable(window) and not menu_open(), "a middle click showed the window or the menu")

    for clicks in ("1", "2"):
        run("xdotool", "mousemove", *centre, "click", "--repeat", clicks, "--delay", "120", "1")
        wait_for(f"{clicks} left click(s) to show the window", lambda: is_viewable(window), timeout=10)
        if menu_open():
            close_menu()
        close_window(window)

    # The pointer resting on the icon brings up its tooltip.
    before = set(visible_windows_of("pelko-hosts"))
    run("xdotool", "mousemove", str(icon["x"] + 10), str(icon["y"] + 10))
    time.sleep(0.2)
    run("xdotool", "mousemove", *centre)
    wait_for("the tray icon's tooltip", lambda: tray_tooltip_shown("pelko-hosts", before), timeout=5)
    print("tray clicks: left and double click show the window, right opens only the menu, middle does"
          " nothing; the tooltip shows on hover")


SCENARIOS = {
    "frame": scenario_frame,
    "window": scenario_window,
    "close_and_return": scenario_close_and_return,
    "tray": scenario_tray,
    "unusable_saved_shortcut": scenario_unusable_saved_shortcut,
    "backup_restore_question": scenario_backup_restore_question,
    "export_copy": scenario_export_copy,
    "entry_table": scenario_entry_table,
    "large_reply": scenario_large_reply,
    "hung_first_instance": scenario_hung_first_instance,
    "planted_extension": scenario_planted_extension,
    "web_process_crash": scenario_web_process_crash,
    "another_user_first": scenario_another_user_first,
    "ends_on_signal": scenario_ends_on_signal,
    "ends_keeping_typing": scenario_ends_keeping_typing,
    "stale_folders": scenario_stale_folders,
    "second_screen": scenario_second_screen,
    "without_tray_host": scenario_without_tray_host,
    "window_edges": scenario_window_edges,
    "tray_clicks": scenario_tray_clicks,
}
# The screens of the virtual display, where a scenario needs more than one.
SCREENS = {"second_screen": [SCREEN, SECOND_SCREEN]}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    if not isolated():
        return rerun_isolated(__file__, sys.argv[1:])
    desktop = Desktop()
    try:
        desktop.isolate_hosts_file()
        desktop.fake_resolvectl()
        desktop.start_display(SCREENS.get(sys.argv[1], [SCREEN]))
        SCENARIOS[sys.argv[1]](desktop, sys.argv[2:])
        desktop.finish_programs()
        return 0
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        for _, log in desktop.programs:
            with open(os.path.join(desktop.work, log)) as output:
                print(f"--- {log}\n" + output.read(), file=sys.stderr)
        return 1
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
