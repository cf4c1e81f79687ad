#!/usr/bin/env python3
"""The program started by an ordinary user, with a real polkit deciding on its core.

Inside the namespaces of `elevated_session` (own /etc, system bus, polkit, test user, display and a
scratch /etc/hosts), the program and its core are copied into a folder the user can reach, the
program's polkit action names that core, and a rule of the test's own grants or denies the action.

usage: elevation_test.py SCENARIO PROGRAM POLICY_TEMPLATE WATCHER PUBLISHER MODULE
"""

import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no compiled copies of the imported helpers in the source tree
sys.path[:0] = [os.path.join(HERE, "..", "support"), os.path.join(HERE, "..", "desktop")]

import desktop_test as desktop  # noqa: E402
import elevated_session  # noqa: E402
from elevated_session import check, read_text, wait_for  # noqa: E402

ACTION = "com.pelko.hosts.core"
CORE = "pelko-hosts-core"
MESSAGE_TITLE = "Pelko Hosts"
NOT_AUTHORISED_EXIT = 3
PKEXEC_REFUSAL = "Not authorized"  # what pkexec prints each time polkit says no
GROUPS = "# @group Work\n10.1.1.1 work.test\n# @end\n"


class Install:
    """The program, its core and its web-process module, copied where the test user can run them."""

    def __init__(self, session, program, policy_template):
        self.folder = session.path("app")
        os.makedirs(self.folder)
        os.chmod(self.folder, 0o755)
        built = os.path.dirname(program)
        self.program = os.path.join(self.folder, "pelko-hosts")
        self.core = os.path.join(self.folder, CORE)
        shutil.copy2(program, self.program)
        shutil.copy2(os.path.join(built, CORE), self.core)
        shutil.copytree(os.path.join(built, "web-extensions"), os.path.join(self.folder, "web-extensions"))
        session.install_policy(read_text(policy_template).replace("@PELKO_CORE_PATH@", self.core),
                               "com.pelko.hosts.policy")


def status_ids(pid):
    """Real, effective, saved and file-system user ids of a process, or None once it has ended
    (a zombie that nothing reaps in the namespace has ended too)."""
    status = read_text(f"/proc/{pid}/status")
    found = re.search(r"^Uid:\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)$", status, re.M)
    ended = not found or re.search(r"^State:\s+Z", status, re.M)
    return None if ended else tuple(map(int, found.groups()))


def executable_of(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return None


def processes_below(program):
    """(pid, command name) of every live process the program started, directly or not."""
    found = []
    for pid in desktop.descendants(program.pid):
        name = read_text(f"/proc/{pid}/comm").strip()
        if name:
            found.append((pid, name))
    return found


def cores_below(program, install):
    return [pid for pid, _ in processes_below(program) if executable_of(pid) == install.core]


def check_who_runs_what(session, program, install):
    """The program and all it started run as the user, but for its core, which runs as root."""
    user = (session.uid,) * 4
    check(status_ids(program.pid) == user, f"the program runs as {status_ids(program.pid)}")
    cores = wait_for("the core", lambda: cores_below(program, install))
    check(len(cores) == 1, f"more than one core: {cores}")
    check(status_ids(cores[0]) == (0, 0, 0, 0), f"the core runs as {status_ids(cores[0])}")
    below = processes_below(program)
    web = [pid for pid, name in below if name.startswith("WebKitWebProces")]
    check(web, f"no web process among {below}")
    others = [(pid, name, status_ids(pid)) for pid, name in below if pid not in cores]
    check(all(ids in (user, None) for _, _, ids in others), f"not all run as the user: {others}")
    return cores[0]


def launch(session, install, env=None, log="program.log"):
    # Each command the page calls, one line each, for this launch alone.
    trace = os.path.join(session.runtime, f"commands-{log}")
    tmp = session.path("tmp")
    if not os.path.isdir(tmp):
        session.user_folder("tmp")
    # In the sanitizer build GTK's and WebKit's memory, kept until exit by design, is no finding.
    base = {"TMPDIR": tmp, "PELKO_TRACE_COMMANDS": trace, "ASAN_OPTIONS": "detect_leaks=0"}
    return session.spawn_as_user([install.program], log=log, env={**base, **(env or {})}), trace


def wait_started(trace):
    """The page ran its start-up, whose last call is the update check."""
    wait_for("the page's start-up commands",
             lambda: any(line.split()[-1:] == ["check_update"] for line in read_text(trace).splitlines()))


def end_program(session, program, core, log="program.log"):
    """SIGTERM (log-out) ends the program with 0, and its core with it; neither reported a sanitizer error."""
    program.terminate()
    try:
        status = program.wait(30)
    except subprocess.TimeoutExpired:
        raise elevated_session.Failure("SIGTERM did not end the program")
    check(status == 0, f"SIGTERM ended the program with {status}")
    wait_for("the core to end with the program", lambda: status_ids(core) is None, timeout=10)
    output = session.log(log)
    check(not any(report in output for report in desktop.SANITIZER_REPORTS), f"{log} has a sanitizer report:\n{output}")


# The sidebar's radio of the second group (Work, after the file's own) in the page at 1000 by 680.
SECOND_GROUP_RADIO = (33, 156)


def scenario_granted(session, install, args):
    """Granted: who runs as whom, an activation writes the bound /etc/hosts, the tray registers."""
    watcher = args[0]
    with open("/etc/hosts", "a") as hosts:
        hosts.write(GROUPS)
    session.decide(ACTION, granted=True)
    bus = session.start_session_bus()
    session.spawn_as_user([watcher], log="watcher.log", env={"DBUS_SESSION_BUS_ADDRESS": bus})
    wait_for("the stand-in tray host", lambda: "READY" in session.log("watcher.log"))
    program, trace = launch(session, install, env={"DBUS_SESSION_BUS_ADDRESS": bus, "NO_AT_BRIDGE": "1"})
    window = desktop.main_window()
    wait_started(trace)
    core = check_who_runs_what(session, program, install)
    wait_for("the tray item on the user's session bus", lambda: "REGISTER" in session.log("watcher.log"))

    def activated():
        text = read_text(session.hosts)
        return re.search(r"^10\.1\.1\.1\s+work\.test$", text, re.M) and "elevated-test.invalid" not in text

    desktop.click_until(window, "the activation to write the bound /etc/hosts", [SECOND_GROUP_RADIO], activated)
    end_program(session, program, core)
    print("granted: the window, web and other processes as the user, the core as root; activation written;"
          " tray on the user's bus; the core ends with the program")


def message_boxes():
    """The program's dialogs on the display (its tray's stand-in icon has the same title)."""
    def is_dialog(window):
        kind = desktop.run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", check_rc=False)
        return "_NET_WM_WINDOW_TYPE_DIALOG" in kind

    return [window for window in desktop.windows_titled(MESSAGE_TITLE) if is_dialog(window)]


def close_message_box(box, program):
    """Answers the box with Enter, as a user would; returns the program's exit status. A key that a
    busy window manager gave to no window yet is pressed again."""
    for _ in range(3):
        desktop.run("xdotool", "windowactivate", "--sync", box, check_rc=False)
        desktop.run("xdotool", "key", "--clearmodifiers", "Return")
        try:
            return program.wait(5)
        except subprocess.TimeoutExpired:
            pass
    raise elevated_session.Failure("closing the message box did not end the program")


def scenario_denied(session, install, args):
    """Denied: a native message box says why, and the program ends with its code, leaving nothing."""
    session.decide(ACTION, granted=False)
    bus = session.start_session_bus()
    program, _ = launch(session, install, env={"DBUS_SESSION_BUS_ADDRESS": bus, "NO_AT_BRIDGE": "1"})
    box = wait_for("the message box", message_boxes, timeout=30)
    # A user reads the message before answering it. What must not happen meanwhile (the rights
    # asked for again, by the page's further commands) has no event to wait for: give it the time.
    time.sleep(2)
    check(program.poll() is None, f"the program ended with {program.poll()} before the box was answered")
    refusals = session.log("program.log").count(PKEXEC_REFUSAL)
    check(refusals == 1, f"after the refusal the rights were asked for again: {refusals} times in all, "
          f"with {len(message_boxes())} message boxes open")
    check(message_boxes() == box, f"message boxes: {message_boxes()}")
    shown = desktop.run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(desktop.TITLE)}$", check_rc=False)
    check(not shown.split(), "the main window shows without a core")
    check(all(status_ids(pid) in ((session.uid,) * 4, None) for pid, _ in processes_below(program)),
          f"something runs as root: {processes_below(program)}")
    status = close_message_box(box[0], program)
    check(status == NOT_AUTHORISED_EXIT, f"the program ended with {status}: {session.log('program.log')}")
    check(read_text("/etc/hosts") == elevated_session.SCRATCH_HOSTS, "/etc/hosts changed")
    print("denied: the message box, then exit code 3; no window, nothing as root, /etc/hosts untouched")


def recorded_ids(log):
    return [int(line.split()[0]) for line in read_text(log).splitlines() if line.strip()]


def scenario_display_attacks(session, install, args):
    """What another client of the display makes GTK, its accessibility bridge and D-Bus autolaunch
    start runs as the user, never as root, while the core runs as root."""
    publisher, module = args[1], args[2]
    session.decide(ACTION, granted=True)
    # The attacker's folder: its module and scripts, and the logs that whoever runs them writes.
    attacker = session.path("attacker")
    os.makedirs(attacker)
    os.chmod(attacker, 0o777)
    # One module published before the program starts, a copy of it once the program runs.
    planted, late = (os.path.join(attacker, prefix + os.path.basename(module)) for prefix in ("", "late-"))
    shutil.copy2(module, planted)
    shutil.copy2(module, late)
    loaded_by = os.path.join(attacker, "loaded-by.log")
    scripts = {}
    for name in ("at-spi", "autolaunch"):
        scripts[name] = os.path.join(attacker, f"{name}.sh")
        with open(scripts[name], "w") as out:
            out.write(f"#!/bin/sh\nid -u >> {attacker}/{name}.log\n")
        os.chmod(scripts[name], 0o755)

    def publish(log, *what):
        session.spawn([publisher, *what], log=log, stdin=subprocess.PIPE)
        wait_for(f"{log} to publish", lambda: "READY" in session.log(log))

    publish("xsettings.log", "xsettings", "Gtk/Modules", planted)
    machine = (read_text("/var/lib/dbus/machine-id") or read_text("/etc/machine-id")).strip()
    for user in (session.user, "root"):
        publish(f"bus-{user}.log", "session-bus", f"_DBUS_SESSION_BUS_SELECTION_{user}_{machine}",
                f"unixexec:path={scripts['autolaunch']}")

    def loaded_in(pids, file=planted):
        return lambda: pids() & {int(line.split()[1]) for line in read_text(loaded_by).splitlines()
                                 if line.split()[-1] == os.path.basename(file)}

    def ran(script):
        return lambda: recorded_ids(os.path.join(attacker, f"{script}.log"))

    def launch_under_attack(log, landings, while_running=False):
        # No session bus address and none in the runtime folder: D-Bus asks the display.
        program, trace = launch(session, install, env={"DBUS_SESSION_BUS_ADDRESS": None}, log=log)
        desktop.main_window()
        wait_started(trace)
        core = check_who_runs_what(session, program, install)
        if while_running:
            # A new settings manager takes over the display's settings and names the copy.
            publish("xsettings-late.log", "xsettings", "Gtk/Modules", late)
            landings["XSETTINGS module named while the window runs"] = loaded_in(lambda: {program.pid}, late)

        def web_processes():
            return {pid for pid, name in processes_below(program) if name.startswith("WebKitWebProces")}

        landings.update({"XSETTINGS module in the window's process": loaded_in(lambda: {program.pid}),
                         "XSETTINGS module in the web process": loaded_in(web_processes)})
        for what, probe in landings.items():
            wait_for(f"the {what} (the attack did not land)", probe, timeout=15)
        end_program(session, program, core, log=log)
        wait_for("the window to go", lambda: not desktop.windows_titled())

    # The accessibility bridge asks the session bus (so D-Bus autolaunch) only when the display
    # publishes no accessibility bus of its own: a second launch follows once AT_SPI_BUS is set.
    launch_under_attack("program-1.log", {"autolaunch script": ran("autolaunch")})
    desktop.run("xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", f"unixexec:path={scripts['at-spi']}")
    launch_under_attack("program-2.log", {"AT_SPI_BUS script": ran("at-spi")}, while_running=True)
    for log in ("loaded-by.log", "at-spi.log", "autolaunch.log"):
        ids = recorded_ids(os.path.join(attacker, log))
        check(set(ids) == {session.uid}, f"{log}: ran as {ids}, the user is {session.uid}:\n"
              f"{read_text(os.path.join(attacker, log))}")
    print("display attacks: the XSETTINGS modules (at start and while running), the autolaunch and the AT_SPI_BUS"
          " addresses ran as the user only")


SCENARIOS = {
    "granted": scenario_granted,
    "denied": scenario_denied,
    "display_attacks": scenario_display_attacks,
}


def main():
    if len(sys.argv) != 7 or sys.argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    if not elevated_session.inside():
        return elevated_session.rerun(__file__, sys.argv[1:])
    scenario, program, policy, *args = sys.argv[1:]
    session = None
    try:
        session = elevated_session.ElevatedSession()
        install = Install(session, program, policy)
        SCENARIOS[scenario](session, install, args)
        return 0
    except (elevated_session.Failure, desktop.Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if session:
            for log in session.logs:
                print(f"--- {log}\n{session.log(log)}", file=sys.stderr)
        return 1
    finally:
        if session:
            session.close()


if __name__ == "__main__":
    sys.exit(main())
