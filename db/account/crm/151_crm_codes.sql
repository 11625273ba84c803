-- The CRM code-table window as a guarded module, in the CRM group.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (2152, 'frmKHBaseData', 'Cient Bisic Data', 1, 7);
GO
