# SPDX-License-Identifier: MIT
# The release notes are written by hand, so the newest entry of the Debian
# changelog and the newest release of the AppStream metainfo must name the
# project's version; the date of that changelog entry is the release's date
# (VORBIX_RELEASE_DATE, YYYY-MM-DD), which the manual page's header carries,
# and the metainfo's release must have it too. Stops with an error naming
# what differs.
#
# Included at configure time (cmake/Install.cmake), and run by the test
# install_release_notes:
#   cmake -DVORBIX_VERSION=1.2.1 -DVORBIX_CHANGELOG=... -DVORBIX_METAINFO=... -P ReleaseNotes.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
unset(VORBIX_RELEASE_DATE)
file(STRINGS ${VORBIX_CHANGELOG} vorbix_changelog_lines)
list(GET vorbix_changelog_lines 0 vorbix_changelog_first)
if(NOT vorbix_changelog_first MATCHES "^vorbix \\(([^)]*)\\) ")
  message(FATAL_ERROR "${VORBIX_CHANGELOG} does not begin with an entry: '${vorbix_changelog_first}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VORBIX_VERSION)
  message(FATAL_ERROR "The newest entry of ${VORBIX_CHANGELOG} is ${CMAKE_MATCH_1}, "
    "the project is ${VORBIX_VERSION}: write that release's entry")
endif()
foreach(line IN LISTS vorbix_changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(vorbix_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND vorbix_months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    set(day ${CMAKE_MATCH_1})
    string(LENGTH "${day}" day_digits)
    string(LENGTH "${month}" month_digits)
    if(day_digits EQUAL 1)
      set(day 0${day})
    endif()
    if(month_digits EQUAL 1)
      set(month 0${month})
    endif()
    set(VORBIX_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT VORBIX_RELEASE_DATE)
  message(FATAL_ERROR "The newest entry of ${VORBIX_CHANGELOG} has no trailer line with a date")
endif()
file(READ ${VORBIX_METAINFO} vorbix_metainfo)
if(NOT vorbix_metainfo MATCHES "<release version=\"([^\"]*)\" date=\"([^\"]*)\"")
  message(FATAL_ERROR "${VORBIX_METAINFO} names no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VORBIX_VERSION OR NOT CMAKE_MATCH_2 STREQUAL VORBIX_RELEASE_DATE)
  message(FATAL_ERROR "The newest release in ${VORBIX_METAINFO} is "
    "${CMAKE_MATCH_1} of ${CMAKE_MATCH_2}; the changelog's is ${VORBIX_VERSION} of ${VORBIX_RELEASE_DATE}")
endif()
if(CMAKE_SCRIPT_MODE_FILE)
  message("release ${VORBIX_VERSION} of ${VORBIX_RELEASE_DATE}")
endif()
