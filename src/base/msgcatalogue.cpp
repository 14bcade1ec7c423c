#include "base/msgcatalogue.h"

bool InitMsgDB() {
    return false; // the catalogue reader follows
}
