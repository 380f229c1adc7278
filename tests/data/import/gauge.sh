#!/bin/sh
# A gauge fed by a loop, then a message.
for percent in 0 25 50 75 100; do
    echo "$percent"
    sleep 0.2
done | dialog --title "Copying" --gauge "Copying the files..." 8 50 0
dialog --title "Done" --msgbox "All files copied." 6 40
echo "gauge done"
