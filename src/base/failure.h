#pragma once

#include <QString>

// The one error type of the program. The database and platform layers throw it; every routine
// catches it at its own boundary and hands it to the error log under its own log name.
// Database failures carry negative numbers, as the POS suite's logs have always shown them.
struct Failure {
    int number = 0;
    QString message;
};
