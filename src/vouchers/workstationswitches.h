#pragma once

// The workstation's two switches, kept per user in the POS suite's store (application "QD35",
// a section named after the program), so the window and the command line read the same.
enum class WorkstationSwitch {
    AutoRead,           // chkAutoRead: read the day's orders at start; off when never saved
    NoReadStaffCoupons, // chkNoReadBE: the read leaves the staff coupons alone; on when never saved
};

bool switchTicked(WorkstationSwitch which);
void saveSwitch(WorkstationSwitch which, bool ticked); // throws Failure when the store fails
