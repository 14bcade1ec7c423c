#pragma once

// The suite's message catalogue, an Access file (settings key IDMSG, default IDMSG.MDB, taken
// relative to the program's folder). It is opened read-only at start and held open with the
// lookup of one message by MsgID prepared; nothing looks a message up yet.

// True when the catalogue is open and its Msg table found. A missing file shows the information
// box "Error Open MSGDB:" and the path; a file that cannot be opened, or has no Msg table, writes
// the entry "InitMsgDB" with the warning box.
bool InitMsgDB();
