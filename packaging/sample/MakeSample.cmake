# Makes the sample configuration file: the committed plain text, protected as a file saved by
# OSTREL Tool is, with the program password the shipped settings give, enciphered by ostrel-cli.
#   cmake -DCLI=... -DDEFAULTS=defaults.ini -DTEXT=sample-config.ini -DWORK=dir -DOUTPUT=x.qxf -P MakeSample.cmake
file(STRINGS ${DEFAULTS} password_line REGEX "^Password=")
list(GET password_line 0 password_line)
string(REGEX REPLACE "^Password=" "" password "${password_line}")
file(READ ${TEXT} text)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/sample-plain.ini "${text}[LOGIN]\nPassword=${password}\n")
execute_process(COMMAND ${CLI} --quiet --documents ${WORK}/documents
                        qxf encode ${WORK}/sample-plain.ini -o ${OUTPUT}
                RESULT_VARIABLE result)
file(REMOVE ${WORK}/sample-plain.ini)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ostrel-cli qxf encode failed: ${result}")
endif()
