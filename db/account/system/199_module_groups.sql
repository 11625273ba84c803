-- The menu area of every guarding module added after the operators' script,
-- so the rights editor offers it in its area and not under "Other modules".
-- Runs last: each later module script adds its rows here.

insert into XTModuleGroup (GroupNo, GropName, ParentNo, AutoCode, VisableFlag) values
    (14, 'Produce', 0, '0014', 0);
GO

insert into XTGroupRight (GroupNo, RightTypeNo)
select 14, r from generate_series(1, 9) as r;
GO

update XTModule m set GroupNo = p.GroupNo
from (values
    ('frmCWExpense', 6), ('frmCWIncome', 6), ('frmCWBank', 6),
    ('frmSCTakeMaterial', 5), ('frmReturnMaterial', 5),
    ('frmSCMPlan', 14), ('frmSCManuOrder', 14), ('frmSCInStoreOrder', 14),
    ('frmSCBom', 14), ('frmAutoCreatePlan', 14), ('frmQrySCRequery', 14), ('frmSCSOmrpBala', 14),
    ('frmMRPCalculate', 14),
    ('frmQTDaySale_Total', 2), ('frmQTSaleOrder', 2),
    ('frmClientManage', 7)
) as p(ModuleNo, GroupNo)
where m.ModuleNo = p.ModuleNo and m.GroupNo is null;
GO
