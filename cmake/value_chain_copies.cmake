# The value sources compiled twice more, each copy in a namespace of its own (the
# name quilvex defined to another), one computing in long double and one in the
# software extended type, so that one program can run both and compare.
# Built only for the programs that use them.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64);
int main() {}" QUILVEX_LONG_DOUBLE_IS_X87)

add_library(quilvex_value_chain_creatures STATIC EXCLUDE_FROM_ALL
  ${PROJECT_SOURCE_DIR}/tests/chain/random_creatures.cpp)
target_include_directories(quilvex_value_chain_creatures PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(quilvex_value_chain_creatures PUBLIC cxx_std_20)
target_link_libraries(quilvex_value_chain_creatures PRIVATE quilvex_warnings)

function(quilvex_value_chain_copy name namespace soft)
  get_target_property(valueSources quilvex_values SOURCES)
  list(TRANSFORM valueSources PREPEND ${PROJECT_SOURCE_DIR}/values/)
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${valueSources}
              ${PROJECT_SOURCE_DIR}/tests/chain/value_chain.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_compile_definitions(${name} PRIVATE quilvex=${namespace} QUILVEX_SOFT_EXTENDED=${soft})
  target_link_libraries(${name} PRIVATE quilvex_exact_float quilvex_warnings)
endfunction()

quilvex_value_chain_copy(quilvex_value_chain_soft quilvex_soft 1)
if(QUILVEX_LONG_DOUBLE_IS_X87)
  quilvex_value_chain_copy(quilvex_value_chain_x87 quilvex_x87 0)
endif()
