#pragma once

// Version data of the calculator's executable (also in calculator.rc for
// Windows builds).
#define CALCULATOR_FILE_VERSION "1.1.0.0"
#define CALCULATOR_PRODUCT_VERSION "1.0.0.0"
#define CALCULATOR_PRODUCT_NAME "Calculator"
#define CALCULATOR_DESCRIPTION "Пользуйтесь на здоровье!!!"
