# Installs the text that the command itself carries ($velkor_text, base64):
# root writes it into a file of its own in the drop-in's folder, under a name
# that sysctl never loads, and renames that over the drop-in file, so that the
# file appears whole; its own file goes on any failure. Nothing a user can
# write is read.
if velkor_new=$(/usr/bin/mktemp "${velkor_dropin%/*}/.velkor.XXXXXX"); then
    printf %s "$velkor_text" | /usr/bin/base64 -d >"$velkor_new" && /usr/bin/chmod 0644 "$velkor_new" &&
        /usr/bin/mv -f -T "$velkor_new" "$velkor_dropin"
    /usr/bin/rm -f -- "$velkor_new"
fi
velkor_reload
