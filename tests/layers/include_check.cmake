# Compiles one header against one layer's view of src/ and checks the outcome:
#   cmake -DCOMPILER=... -DVIEW=... -DHEADER=... -DEXPECT=compiles|refused -P include_check.cmake
# "refused" passes only when the compiler failed because it could not find the header, so a header
# that is broken for another reason does not pass as a refusal.
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${VIEW} -x c++ -include ${HEADER} /dev/null
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile in ${VIEW}:\n${err}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiled in ${VIEW}, whose layer must not see it")
elseif(NOT err MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "${HEADER} failed in ${VIEW} for another reason:\n${err}")
endif()
