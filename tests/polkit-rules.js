// The test suite's polkit rules, in place of the machine's inside the private
// namespace: pkexec is granted or refused without asking anyone.
polkit.addRule(function(action, subject) {
    if (action.id != "org.freedesktop.policykit.exec")
        return polkit.Result.NOT_HANDLED;
    if (subject.user == "root" || subject.user == "velkor-allowed")
        return polkit.Result.YES;
    if (subject.user == "velkor-refused")
        return polkit.Result.NO;
    if (subject.user == "velkor-once") {
        // The rights probe passes, the install that follows is refused.
        var command = action.lookup("command_line") || "";
        return command.indexOf("install -m 0644") >= 0 ? polkit.Result.NO : polkit.Result.YES;
    }
    return polkit.Result.NO;
});
