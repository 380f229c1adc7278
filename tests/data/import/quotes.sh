#!/bin/sh
# Continuation lines, both quotes, options dialog has but few scripts use,
# a text from a variable and menu items from a variable.
MSG="Pick a colour for the prompt"
ITEMS="red Red green Green blue Blue"
dialog --backtitle 'Shell prompt' \
       --title "Colours" \
       --no-collapse \
       --ascii-lines \
       --msgbox "Spaces   are   kept:  'single' and \"double\" quotes." \
       8 60
# shellcheck disable=SC2086
colour=$(dialog --title "Colours" --menu "$MSG" 12 40 3 $ITEMS 3>&1 1>&2 2>&3)
echo "colour=$colour status=$?"
