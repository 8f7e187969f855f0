# SPDX-License-Identifier: GPL-3.0-or-later
# grafinfo holds one byte, the display code (4: EGA); hddisk marks a hard-disk installation.
string(ASCII 4 code)
file(WRITE ${OUT}/grafinfo "${code}")
file(WRITE ${OUT}/hddisk "")
