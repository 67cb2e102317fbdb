#!/bin/sh
# The expected report records, typed in field by field from the record layouts (one printf argument per
# field, in field order). Run in this folder to write them again.
set -e
S32='                                '
# header: certification number, version 02.01, county 13, partner 0123, media count 01, 2 records, the period,
# serial number 7, "00"
printf '%s' '1234' '02.01' '13' '0123' '01' '000002' '20090301' '20090331' '0000000007' '00' > header.rec
# body record 1: a typical prescription of the month
printf '%s' '20090302' '20090305' '20090305' '20090331' '000' '000' '0' '130123' '0045' 'ABC12             ' \
  '000000000' '1234500' '0000000077' '000123456' '000123456' '0000000000000' '000000000000000001' \
  '000000000000000000' 'T0' '7' 'C19' '0000000000' '00' '05' '0000002.500000' '000003086.42' '000003086.42' \
  '000003086.42' '000000000.00' '000000000.00' 'HUN' '00000000000123456789' '01' '19500715' '0000000000000' \
  '00J10' '000000005' '000000000' "$S32" '00000' '00' '000' '0' '2' 'N' '0000002.500000' > body1.rec
# body record 2: long values cut, a late prescription, a delivery note number, a Windows-1250 letter
# (O with double acute, byte 0xD5) in the journal number
printf '%s' '20090210' '20090220' '20090220' '20090331' '000' '000' '0' '130123' '0045' 'ABCDEFGHIJKLMNOPQR' \
  '123456789' '1234506' > body2.rec
printf '0000000\32512' >> body2.rec
printf '%s' '987654321' '987654321' '0000000000000' '00000000SZ-2009/17' \
  '000000000000000000' 'T5' '7' 'C19' '0000000000' '00' '00' '12345678.25000' '1234567825.0' '1234567825.0' \
  '1234567825.0' '000000000.00' '000000000.00' 'HUN' '00000000000AB1234567' '02' '18991230' '0000000000000' \
  'J1011' '123456789' '000000000' "$S32" '00000' '00' '000' '0' '2' 'N' '12345678.25000' >> body2.rec
{ cat header.rec; printf '\r\n\032'; } > Fej.txt
{ cat body1.rec; printf '\r\n'; cat body2.rec; printf '\r\n\032'; } > FRG03401.txt
