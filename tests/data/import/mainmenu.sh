#!/bin/sh
# A main menu loop: numbered tags, a case on the answer, Cancel leaves.
while true; do
    choice=$(dialog --clear --backtitle "Server tools" \
        --title "Main menu" \
        --menu "Choose a task:" 14 50 4 \
        1 "Show the date" \
        2 "Show the disk use" \
        3 "About" \
        4 "Quit" 3>&1 1>&2 2>&3)
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "cancelled"
        break
    fi
    case $choice in
        1) dialog --title "Date" --msgbox "It is a fine day." 6 40 ;;
        2) dialog --title 'Disks' --msgbox 'All disks are fine.' 6 40 ;;
        3) dialog --title "About" --msgbox "Server tools 1.0" 6 40 ;;
        4) echo "bye"; break ;;
    esac
    echo "did $choice"
done
