-- Views the programs rely on.

-- Returns a row as soon as stored data use the organisation code: a master
-- table holds a key made under the code (master-data keys are the code
-- followed by a serial, so such a key begins with it). The company window then
-- keeps the code read-only. Rows every account set starts with lock nothing:
-- they are not made under any code, even where their key happens to begin
-- with it (the template expense types "10001" and "10002" begin with "1000"),
-- and rows marked as the system's (SysFlag 1) are left out too.
-- Each area that stores keys made under the code adds its table here.
create view V_CheckUsedFlag as
select 1 as UsedFlag
from JBOrgan o
where coalesce(o.OrganCode, '') <> ''
  and exists (
      select 1
      from (
          select GoodsNo::text as KeyNo from JBGoods
          union all select GoodsTypeNo::text from JBGoodsType
          union all select BrandNo::text from JBBrand
          union all select ClientNo::text from JBClient
          union all select TypeNo::text from JBClientType
          union all select ClientLevelNo::text from JBClientLevel
          union all select SupplierNo::text from JBSupplier
          union all select SupplierTypeNo::text from JBSupplierType
          union all select EmployeeNo::text from JBEmployee
          union all select DepartmentNo::text from JBDepartMent
          union all select StoreNo::text from JBStore
          union all select ExpenseNo::text from JBExpense
          union all select TypeNo::text from JBExpenseType where TypeNo not in ('10001', '10002')
          union all select AccSubjectNo::text from JBAccountDetail where coalesce(SysFlag, 0) = 0
          union all select TypeNo::text from JBAccountObj where coalesce(SysFlag, 0) = 0
          union all select ShopNo::text from QTShop
          union all select ShopTemNo::text from QTShopTem
          union all select VoucherNo::text from QTVoucher
          union all select CashierNo::text from QTCashier
      ) k
      where left(k.KeyNo, char_length(o.OrganCode)) = o.OrganCode::text
  );
GO
