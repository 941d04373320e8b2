// The test suite's polkit rules, in place of the machine's inside the private
// namespace: pkexec is granted or refused without asking anyone.
polkit.addRule(function(action, subject) {
    if (action.id != "org.freedesktop.policykit.exec")
        return polkit.Result.NOT_HANDLED;
    if (subject.user == "root" || subject.user == "velkor-allowed")
        return polkit.Result.YES;
    if (subject.user == "velkor-refused")
        return polkit.Result.NO;
    if (subject.user == "velkor-asked")
        return polkit.Result.AUTH_ADMIN; // a password dialog, that only an agent can show
    if (subject.user == "velkor-once") {
        // The rights probe passes, the install that follows is refused.
        var command = action.lookup("command_line") || "";
        // (the install is the command that carries the text, in base64)
        return command.indexOf("/usr/bin/base64 -d") >= 0 ? polkit.Result.NO : polkit.Result.YES;
    }
    return polkit.Result.NO;
});
