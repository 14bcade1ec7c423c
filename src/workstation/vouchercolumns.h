#pragma once

// The columns of the workstation's two voucher grids, as VoucherPage lays them out: the gift
// vouchers of fgVR and the staff coupons of fgBE.
namespace VRCol {
enum { Key, RNo, CheckSeq, Amount, PayRef, ORNFlag, Status, Count };
}
namespace BECol {
enum { Key, RNo, CheckSeq, Amount, Company, Staff, Coupon, ORNFlag, Status, Count };
}
