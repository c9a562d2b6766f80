# SPDX-License-Identifier: MIT
# Fails when a stand-in header of tables/ declares other handles than the
# real header of the same path.
foreach(header screens/Form1.h screens/Form2.h screens/Form3.h rules_window/RulesWindow.h)
  file(STRINGS ${STANDIN}/${header} standin REGEX "^enum class ")
  file(STRINGS ${SOURCE}/${header} real REGEX "^enum class ")
  if(NOT standin STREQUAL real)
    message(FATAL_ERROR "${header}: the stand-in declares '${standin}', the real header '${real}'")
  endif()
endforeach()
