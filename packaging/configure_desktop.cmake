# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry from its translated template: IN with @QUORBIX_EXEC@ put in, as OUT.
cmake_minimum_required(VERSION 3.25)
configure_file(${IN} ${OUT} @ONLY)
