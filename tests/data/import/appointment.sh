#!/bin/sh
# A date, a time and a reminder asked in turn; dialog gives the first two
# boxes rows of its own beyond the height the call names.
DAY=$(dialog --stdout --title "Appointment" --calendar "Pick the day:" 2 40 14 7 2031)
[ $? -eq 0 ] || { echo "no day"; exit 1; }
TIME=$(dialog --stdout --title "Appointment" --timebox "Pick the time:" 2 30 9 30 0)
[ $? -eq 0 ] || { echo "no time"; exit 1; }
LEAD=$(dialog --stdout --title "Appointment" --rangebox "Remind me, minutes before:" 5 40 0 60 15)
[ $? -eq 0 ] || { echo "no reminder"; exit 1; }
echo "Booked: $DAY at $TIME, reminder $LEAD minutes before"
