#!/bin/sh
# A wizard of input boxes: Cancel goes one step back, Cancel on the first
# step leaves.
step=1
name=""
host=""
port=""
while [ "$step" -ge 1 ] && [ "$step" -le 3 ]; do
    case $step in
        1)
            name=$(dialog --stdout --title "Step 1 of 3" --cancel-label "Back" \
                --inputbox "Your name:" 8 40 "$name")
            ;;
        2)
            host=$(dialog --stdout --title "Step 2 of 3" --cancel-label "Back" \
                --inputbox "Host to connect to:" 8 40 "$host")
            ;;
        3)
            port=$(dialog --stdout --title "Step 3 of 3" --cancel-label "Back" \
                --inputbox "Port:" 8 40 "$port")
            ;;
    esac
    if [ $? -eq 0 ]; then
        step=$((step + 1))
    else
        step=$((step - 1))
    fi
done
if [ "$step" -eq 0 ]; then
    echo "wizard cancelled"
else
    echo "name=$name host=$host port=$port"
fi
