# The one-definition-rule check (make odr-check): every file compiled for link-time optimisation, so
# that the linker sees each type's definition from every file that has one, and a type defined twice
# with different bodies (two enums of one name, two structs with other fields) fails the link.
# tests/tools/odr_check_test.py builds a planted violation with these same settings.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
add_link_options(-Wodr -Werror=odr -Werror=lto-type-mismatch)
