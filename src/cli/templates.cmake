# corvane-template: the build-time generator of the template catalogs
# (data/templates.cmake runs it).
add_executable(corvane-template template_main.cpp)
target_link_libraries(corvane-template PRIVATE corvane_core)
corvane_warnings(corvane-template)
