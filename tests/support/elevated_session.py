"""A desktop session of an ordinary test user with a real system bus and polkit, none of it the machine's.

The calling script runs again inside private mount, network and PID namespaces (`rerun`). There
`ElevatedSession` mounts a tmpfs over /run, which holds its work area and a system bus of its own
(polkitd starts on demand), puts overlays over /etc (the test user, polkit's rules and the hosts
file live only there) and over polkit's actions folder, binds a scratch file over /etc/hosts, makes
a test user whose home is in the work area, and starts Xvfb and openbox, which the user may reach
through an Xauthority of its own. When the test ends, the PID namespace takes every process along.

    if not elevated_session.inside():
        sys.exit(elevated_session.rerun(__file__, sys.argv[1:]))
    with elevated_session.ElevatedSession() as session:
        session.install_policy(policy_text, "com.example.policy")
        session.decide("com.example.action", granted=True)
        program = session.spawn_as_user([...], log="program.log")
"""

import os
import pwd
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

# The desktop test's helpers: one Failure for both, so that a scenario catches either's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from desktop_test import Failure, check, run, wait_for  # noqa: E402,F401

OUTER_NAMESPACE = "PELKO_ELEVATED_SESSION_OUTER_MNT_NS"
TEST_USER = "pelko-desktop-user"
DISPLAY = ":7"  # alone in the network namespace: no other server can hold the number
SCREEN = "1920x1080x24"
SCRATCH_HOSTS = "127.0.0.1 localhost\n10.9.8.7 elevated-test.invalid\n"
POLICY_FOLDER = "/usr/share/polkit-1/actions"
RULE_FILE = "/etc/polkit-1/rules.d/10-pelko-test.rules"
PKEXEC = "/usr/bin/pkexec"
USER_PATH = "/usr/local/bin:/usr/bin:/bin"


def inside():
    return OUTER_NAMESPACE in os.environ


def rerun(script, args):
    """Runs the script again in private namespaces; returns its exit code."""
    if os.getuid() != 0:
        print("SKIP: a system bus, polkit and a test user of the test's own need root")
        return 0
    environment = dict(os.environ, **{OUTER_NAMESPACE: os.readlink("/proc/self/ns/mnt")})
    # The namespace's first process is a shell that only waits: pkexec refuses to serve a child of
    # process 1, which the script would otherwise be.
    inner = ["unshare", "--mount", "--net", "--pid", "--fork", "--mount-proc", "--kill-child",
             "/bin/sh", "-c", '"$@"; exit $?', "sh", sys.executable, os.path.abspath(script), *args]
    return subprocess.run(inner, env=environment).returncode


def read_text(path):
    try:
        with open(path) as text:
            return text.read()
    except OSError:
        return ""


class ElevatedSession:
    """The namespace's files, system bus, test user and display; `close` ends what it started."""

    def __init__(self):
        check(inside() and os.readlink("/proc/self/ns/mnt") != os.environ[OUTER_NAMESPACE],
              "not inside a private mount namespace")
        self.processes = []
        self.logs = {}
        run("mount", "--make-rprivate", "/")
        # The namespace's own /run holds the work area too: the user can reach it whatever the modes
        # of the folders the test was started from, and none of it lands on the machine's disk.
        run("mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", "/run")
        self.work = tempfile.mkdtemp(prefix="pelko-elevated-", dir="/run")
        os.chmod(self.work, 0o755)  # the user reaches the programs and scripts the test puts here
        try:
            self._isolate_files()
            self._start_system_bus()
            self._add_user()
            self._start_display()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def _overlay(self, target, name):
        upper, workdir = self.path(name, "upper"), self.path(name, "work")
        os.makedirs(upper)
        os.makedirs(workdir)
        run("mount", "-t", "overlay", "overlay", "-o", f"lowerdir={target},upperdir={upper},workdir={workdir}", target)

    def _isolate_files(self):
        self._overlay("/etc", "etc")
        check(os.path.isdir(POLICY_FOLDER) and os.path.exists(PKEXEC), "polkit (pkexec, polkitd) is not installed")
        self._overlay(POLICY_FOLDER, "polkit-actions")
        # Beside the bound file: the rolling copy and temporary files land in the overlay, never in /etc.
        self.hosts = self.path("hosts")
        with open(self.hosts, "w") as out:
            out.write(SCRATCH_HOSTS)
        run("mount", "--bind", self.hosts, "/etc/hosts")
        check(read_text("/etc/hosts") == SCRATCH_HOSTS, "/etc/hosts is not the scratch file")
        # pkexec reports each refusal to syslog: none of that reaches the machine's log. (A /dev/log
        # that leads into /run, as systemd's does, is already gone with the tmpfs.)
        if os.path.exists("/dev/log"):
            run("mount", "--bind", "/dev/null", "/dev/log")

    def _start_system_bus(self):
        os.makedirs("/run/dbus")
        pid = run("dbus-daemon", "--system", "--fork", "--print-pid").split()
        check(pid and os.path.exists("/run/dbus/system_bus_socket"), "the system bus did not start")

    def _add_user(self):
        self.home = self.path("home")
        # -l: no lastlog or faillog records, which live outside the overlay.
        run("useradd", "-l", "-m", "-d", self.home, "-s", "/bin/sh", "-U", TEST_USER)
        entry = pwd.getpwnam(TEST_USER)
        self.user, self.uid, self.gid = TEST_USER, entry.pw_uid, entry.pw_gid
        check(self.uid != 0, "the test user is root")
        self.runtime = self.user_folder("runtime")

    def user_folder(self, name):
        """A folder of the work area that only the test user can use."""
        folder = self.path(name)
        os.makedirs(folder, mode=0o700)
        os.chown(folder, self.uid, self.gid)
        return folder

    def _start_display(self):
        cookie = secrets.token_hex(16)
        self.xauthority = self.path("root.xauth")
        run("xauth", "-f", self.xauthority, "add", DISPLAY, "MIT-MAGIC-COOKIE-1", cookie)
        self.user_xauthority = os.path.join(self.home, ".Xauthority")
        shutil.copy(self.xauthority, self.user_xauthority)
        os.chown(self.user_xauthority, self.uid, self.gid)
        os.environ.update(DISPLAY=DISPLAY, XAUTHORITY=self.xauthority)
        # -noreset: the probe below is the server's first client, and its leaving must not reset the
        # server while openbox connects.
        xvfb = self.spawn(["Xvfb", DISPLAY, "-screen", "0", SCREEN, "-auth", self.xauthority, "-nolock", "-noreset",
                           "-nolisten", "tcp", "-nolisten", "unix"], log="xvfb.log")
        wait_for("Xvfb", lambda: xvfb.poll() is not None or run("xdpyinfo", check_rc=False))
        check(xvfb.poll() is None, f"Xvfb did not start: {self.log('xvfb.log')}")
        openbox = self.spawn(["openbox"], log="openbox.log")
        wait_for("openbox", lambda: openbox.poll() is not None or
                 "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False), timeout=30)
        check(openbox.poll() is None, f"openbox ended: {self.log('openbox.log')}")

    def install_policy(self, text, name):
        """Puts a polkit action file into the namespace's actions folder."""
        with open(os.path.join(POLICY_FOLDER, name), "w") as out:
            out.write(text)

    def decide(self, action, granted):
        """A rule that grants or denies the action to the test user without asking."""
        result = "YES" if granted else "NO"
        os.makedirs(os.path.dirname(RULE_FILE), exist_ok=True)  # inside the /etc overlay
        with open(RULE_FILE, "w") as out:
            out.write(f'polkit.addRule(function(action, subject) {{\n'
                      f'  if (action.id == "{action}" && subject.user == "{self.user}")\n'
                      f'    return polkit.Result.{result};\n'
                      f'}});\n')

    def user_environment(self, extra=None):
        """A session's environment for the test user; `None` values leave a name out."""
        environment = {"HOME": self.home, "USER": self.user, "LOGNAME": self.user, "SHELL": "/bin/sh",
                       "PATH": USER_PATH, "LANG": "C.UTF-8", "DISPLAY": DISPLAY,
                       "XAUTHORITY": self.user_xauthority, "XDG_RUNTIME_DIR": self.runtime}
        environment.update(extra or {})
        return {name: value for name, value in environment.items() if value is not None}

    def as_user(self, args, env=None):
        """The command line that runs `args` as the test user, with only the given environment."""
        assignments = [f"{name}={value}" for name, value in self.user_environment(env).items()]
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--init-groups",
                "env", "-i", *assignments, *args]

    def spawn(self, args, log=None, **options):
        """Starts a process (in a session of its own) whose output goes to the named log."""
        if not log:
            return self._spawn(args, options)
        self.logs[log] = self.path(log)
        with open(self.logs[log], "w") as out:
            return self._spawn(args, {"stdout": out, **options})

    def _spawn(self, args, options):
        options.setdefault("stdout", subprocess.DEVNULL)
        process = subprocess.Popen(args, stderr=subprocess.STDOUT, start_new_session=True,
                                   cwd=options.pop("cwd", self.work), **options)
        self.processes.append(process)
        return process

    def spawn_as_user(self, args, log=None, env=None, **options):
        return self.spawn(self.as_user(args, env), log=log, cwd=options.pop("cwd", self.home), **options)

    def start_session_bus(self):
        """A session bus of the test user's own; returns its address. Only that user may connect."""
        address = "unix:path=" + os.path.join(self.runtime, "bus")
        bus = self.spawn(self.as_user(["dbus-daemon", "--session", "--nofork", f"--address={address}",
                                       "--print-address=1"]),
                         stdout=subprocess.PIPE, text=True)
        printed = bus.stdout.readline().strip()
        check(printed.startswith(address), f"the user's session bus did not start: {printed!r}")
        return printed

    def log(self, name):
        return read_text(self.logs.get(name, self.path(name)))

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, 15)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, 9)
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)
