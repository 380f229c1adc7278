#!/bin/sh
# A configuration menu in whiptail's style: the answer comes back through
# the swap of standard output and standard error.
HOSTNAME_VALUE="box1"
while true; do
    OPTION=$(whiptail --title "Network configuration" --menu "Choose an option" 15 60 4 \
        "1" "Set the host name" \
        "2" "Choose the address mode" \
        "3" "Show the settings" \
        "4" "Finish" 3>&1 1>&2 2>&3)
    exitstatus=$?
    [ $exitstatus -ne 0 ] && { echo "aborted"; exit 1; }
    case "$OPTION" in
        1)
            NEW=$(whiptail --title "Host name" --inputbox "Host name:" 8 50 "$HOSTNAME_VALUE" 3>&1 1>&2 2>&3) \
                && HOSTNAME_VALUE=$NEW
            ;;
        2)
            MODE=$(whiptail --title "Address mode" --radiolist "How to get an address" 12 50 2 \
                "dhcp" "Ask a DHCP server" ON \
                "static" "A fixed address" OFF 3>&1 1>&2 2>&3)
            echo "mode $MODE"
            ;;
        3)
            whiptail --title "Settings" --msgbox "Host name: $HOSTNAME_VALUE" 8 50
            ;;
        4)
            if whiptail --title "Finish" --yesno "Save the settings?" 8 40; then
                echo "saved $HOSTNAME_VALUE"
            else
                echo "not saved"
            fi
            break
            ;;
    esac
done
