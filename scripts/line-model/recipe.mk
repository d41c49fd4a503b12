# The line model's recipe, step by step. Each step makes one product in WORK
# from its inputs (files, and the settings it was run with), and runs only
# when its product is missing or older than an input, as make decides: a
# rerun after a failure starts at the step that failed, and a changed script
# or setting runs again the steps it feeds. A step's product appears only
# once the step has succeeded (written aside and renamed, or written last).
#
# scripts/train-line-model.sh runs it after installing what it needs
# (install.sh):
#
#   make -f scripts/line-model/recipe.mk WORK=DIR [BUILD=DIR] [QUICK=1]
#        [LINES=N] [ITERATIONS=N] [STEP...]
#
# STEP is a step's name (train-clean-print), a set's (draw-cad-screens,
# lines-everyday) or "all", the default: the integer model
# WORK/pelorix_jpn.traineddata and the held-out lines read with it.
# WORK must be a path without spaces.

SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
.DELETE_ON_ERROR:
.SUFFIXES:
.SILENT:
.DEFAULT_GOAL := all

LM := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
ifndef WORK
$(error WORK=DIR is needed)
endif
W := $(abspath $(WORK))
BUILD ?= $(LM)/../../build
CUTS := $(abspath $(BUILD))/bin/pelorix-line-cuts
JAPANESE ?= /usr/share/tesseract-ocr/5/tessdata/Japanese.traineddata
QUICK ?= 0
LINES ?= 10000
ITERATIONS ?= 12000
ifndef STARTED
STARTED := $(shell date +%s)
endif
LOG := $(W)/lstmtraining.log

# $(call pick,WHOLE,QUICK): the value for the whole run or the quick one.
pick = $(if $(filter 1,$(QUICK)),$2,$1)
# $(call begin,WHAT): says which step starts, and when.
begin = echo "[$$(( $$(date +%s) - $(STARTED) )) s] $1"
# $(call remember,NAME,VALUE): WORK/settings/NAME holds VALUE; it is written,
# and so made newer than what was made with the old value, only when VALUE
# changes. A dry run (make -n) writes nothing, and counts a changed setting
# as made anew.
DRY_RUN := $(findstring n,$(firstword -$(MAKEFLAGS)))
same_setting = $(shell [ "$$(cat '$(W)/settings/$1' 2>/dev/null)" = '$(strip $2)' ] && echo same)
remember = $(if $(call same_setting,$1,$2),,$(if $(DRY_RUN),$(eval CHANGED_SETTINGS += \
  $(W)/settings/$1),$(shell mkdir -p '$(W)/settings' && printf '%s\n' '$(strip $2)' \
  >'$(W)/settings/$1')))
$(W)/settings/%: ;

FONTS := $(call pick,all,base)

# ---------------------------------------------------------------------------
# The sets of training lines. Each has its seed, its number of lines (whole
# run, quick run), make_lines.py's options for its text and render_scenes.py's
# for its look; "-held" sets are held out, for the evaluation lists and
# held_out.py. A set gets four steps, named after it: text-SET (WORK/SET.tsv),
# draw-SET (WORK/SET/drawn.txt: the scenes), cut-SET (WORK/SET/cut.txt: the
# lines cut as the engine cuts them) and lines-SET (WORK/SET/list.txt: the
# line training files).
#
# general: the drawing vocabulary, half-width katakana, full-width forms,
#   symbols, dates, random characters and the corpus's prose and UI words.
# confused: what the first model still confused (codes beside Japanese, both
#   widths in a line, table marks, the corpus's katakana half-width); an
#   eighth of the scenes turned as labels on slanting walls.
# cad-screens: the same text drawn mostly as dark CAD screens (a grid behind,
#   thin text in pen colours, centre lines through it), more of it turned.
# clean-print: mostly text printed black on white, 14 to 24 px: building
#   words with rarer kanji, half-width katakana words that begin with kana
#   read as signs.
# everyday: everyday text in every look, whose characters come as often as
#   Japanese uses them.
# probe: the everyday classes drawn clean, read by back-to-cad-screens' model
#   to find what it misreads (find-misread); no training files.
# misread: made of what that model misread (--hard), after it is trained.

SETS := general general-held confused confused-held cad-screens cad-screens-held clean-print \
  clean-print-held everyday probe misread misread-held

general.seed := 1
general.lines := $(call pick,$(LINES),16)
general-held.seed := 2
general-held.lines := $(call pick,600,8)

confused.seed := 3
confused.lines := $(call pick,6000,8)
confused.text := --focus
confused.look := --turned 0.12
confused-held.seed := 4
confused-held.lines := $(call pick,400,4)
confused-held.text := --focus
confused-held.look := --turned 0.12

cad-screens.seed := 5
cad-screens.lines := $(call pick,6000,8)
cad-screens.text := --focus
cad-screens.look := --cad 0.7 --turned 0.3
cad-screens-held.seed := 6
cad-screens-held.lines := $(call pick,400,4)
cad-screens-held.text := --focus
cad-screens-held.look := --cad 0.7 --turned 0.3

clean-print.seed := 7
clean-print.lines := $(call pick,5000,8)
clean-print.text := --clean
clean-print.look := --clean 0.85
clean-print-held.seed := 8
clean-print-held.lines := $(call pick,400,4)
clean-print-held.text := --clean
clean-print-held.look := --clean 0.85

everyday.seed := 12
everyday.lines := $(call pick,15000,8)
everyday.text := --common
everyday.look := --cad 0.2 --clean 0.4 --turned 0.1

probe.seed := 9
probe.lines := $(call pick,10000,8)
probe.text := --common
probe.look := --clean 1

misread.seed := 10
misread.lines := $(call pick,10000,8)
misread.look := --cad 0.15 --clean 0.6
misread-held.seed := 11
misread-held.lines := $(call pick,400,4)
misread-held.look := --cad 0.15 --clean 0.6

$(foreach set,$(SETS),\
  $(call remember,$(set).text,$($(set).seed) $($(set).lines) $($(set).text))\
  $(call remember,$(set).look,$($(set).seed) $(FONTS) $($(set).look)))

# ---------------------------------------------------------------------------
# The tools and the float model training starts from.

# tools: the patched Tesseract library and the tools built on it, kept by
# their recipe's hash outside WORK (build-tool.sh), which WORK/tools.txt
# names. The steps that run a tool ask build-tool.sh for it again, which
# builds it when the cache has gone.
TOOL_SOURCES := $(LM)/build-tool.sh $(LM)/build-tesseract.sh $(LM)/../source-package.sh \
  $(wildcard $(LM)/tool/* $(LM)/patches/*)
$(W)/tools.txt: $(TOOL_SOURCES)
	$(call begin,tools)
	mkdir -p $(W)
	$(LM)/build-tool.sh 2>$(W)/tools.log >$@.part || { cat $(W)/tools.log; exit 1; }
	mv $@.part $@

# float-model: Debian's integer Japanese model made float (models/float) and
# grown by the drawing characters it lacks (models/extended, with
# models/added.unicharset).
EXTENDED := $(W)/models/extended
$(EXTENDED)/Japanese.traineddata $(EXTENDED)/Japanese.lstm &: $(W)/tools.txt $(JAPANESE) \
    $(LM)/float-model.sh $(LM)/added_chars.py $(LM)/drawing_chars.py $(LM)/charset_check.py
	$(call begin,float-model)
	rm -rf $(W)/models.part
	PELORIX_JAPANESE_MODEL=$(JAPANESE) $(LM)/float-model.sh $(W)/models.part
	rm -rf $(W)/models
	mv $(W)/models.part $(W)/models

# corpus: real Japanese text from Debian's packages (corpus.py).
$(W)/corpus/prose.txt $(W)/corpus/ui.txt &: $(LM)/corpus.py $(LM)/overlap.py
	$(call begin,corpus)
	rm -rf $(W)/corpus.part
	$(LM)/corpus.py $(W)/corpus.part
	rm -rf $(W)/corpus
	mv $(W)/corpus.part $(W)/corpus

# ---------------------------------------------------------------------------
# The sets' steps.

TEXT_SCRIPTS := $(LM)/make_lines.py $(LM)/vocabulary.py $(LM)/drawing_chars.py \
  $(LM)/charset_check.py
DRAW_SCRIPTS := $(LM)/render_scenes.py

# text-SET: the set's lines, "class<TAB>text", from the extended model's
# characters.
$(W)/%.tsv: $(W)/settings/%.text $(EXTENDED)/Japanese.traineddata $(W)/corpus/prose.txt \
    $(W)/corpus/ui.txt $(TEXT_SCRIPTS)
	$(call begin,text-$*)
	$(LM)/make_lines.py $(EXTENDED)/Japanese.traineddata $@.part --count $($*.lines) \
	  --seed $($*.seed) --corpus $(W)/corpus $($*.text)
	mv $@.part $@

# draw-SET: each line drawn as a screen of a drawing shows it. The training
# text is checked against the benchmark's first (overlap).
$(W)/%/drawn.txt: $(W)/%.tsv $(W)/settings/%.look $(DRAW_SCRIPTS) | $(W)/overlap.txt
	$(call begin,draw-$*)
	rm -rf $(W)/$*
	mkdir -p $(W)/$*
	/usr/bin/python3 $(LM)/render_scenes.py $< $(W)/$* --seed $($*.seed) --fonts $(FONTS) \
	  $($*.look) | tee $@.part
	mv $@.part $@

# cut-SET: the lines cut out of their scenes as the engine cuts what it reads,
# by the build's pelorix-line-cuts. A build that has changed since does not
# cut again on its own: remove WORK/SET/cut.txt for that.
$(W)/%/cut.txt: $(W)/%/drawn.txt | $(CUTS)
	$(call begin,cut-$*)
	$(CUTS) $(abspath $(BUILD))/bin $(W)/$*/cuts.list | tee $@.part
	mv $@.part $@

# lines-SET: Tesseract's line training files of the cuts, listed.
$(W)/%/list.txt: $(W)/%/cut.txt $(LM)/make_lstmf.py
	$(call begin,lines-$*)
	$(LM)/make_lstmf.py $(W)/$*/lines $@.part
	mv $@.part $@

.PHONY: $(foreach set,$(SETS),text-$(set) draw-$(set) cut-$(set) lines-$(set))
$(foreach set,$(SETS),\
  $(eval text-$(set): $(W)/$(set).tsv)\
  $(eval draw-$(set): $(W)/$(set)/drawn.txt)\
  $(eval cut-$(set): $(W)/$(set)/cut.txt)\
  $(eval lines-$(set): $(W)/$(set)/list.txt))

# overlap: the training text shares no vocabulary entry with the benchmark's
# text (overlap.py fails otherwise); what it shares is reported.
TRAINING_TEXT := $(foreach set,general confused cad-screens clean-print everyday,$(W)/$(set).tsv)
$(W)/overlap.txt: $(TRAINING_TEXT) $(LM)/overlap.py
	$(call begin,overlap)
	cat $(TRAINING_TEXT) >$(W)/training-text.tsv
	$(LM)/overlap.py $(W)/training-text.tsv | tee $@.part
	mv $@.part $@

# $(call shuffled,LIST,SETS): the sets' line training files in one list,
# shuffled the same way every run.
define shuffled
$(W)/lists/$1.txt: $(foreach set,$2,$(W)/$(set)/list.txt)
	mkdir -p $(W)/lists
	cat $$^ | shuf --random-source=<(yes) >$$@.part
	mv $$@.part $$@
endef
$(eval $(call shuffled,general-and-confused,general confused))
$(eval $(call shuffled,clean-print-and-cad-screens,clean-print cad-screens))
$(eval $(call shuffled,everyday-and-the-rest,misread everyday cad-screens clean-print confused))

# ---------------------------------------------------------------------------
# Training. Continuing from a model keeps the learning rates it carries,
# whatever --learning_rate says, unless --reset_learning_rate.
#
# $(call train,STEP,FROM,TRAINEDDATA,LIST,EVAL,RATE,ITERATIONS): lstmtraining
# continuing from FROM (a checkpoint or a network) on LIST, evaluated on the
# held-out set EVAL, at RATE (empty: the model's own rates) for ITERATIONS
# lines; the last checkpoint is WORK/STEP/line.checkpoint. A step that runs
# again starts over.
define train
$(call remember,$1,$6 $7)
$(W)/$1/line.checkpoint: $2 $3 $4 $(W)/$(strip $5)/list.txt $(W)/settings/$1
	$$(call begin,$1)
	rm -rf $(W)/$1/training
	mkdir -p $(W)/$1/training
	lstmtraining --model_output $(W)/$1/training/line --traineddata $3 \
	  --target_error_rate 0.001 --debug_interval 0 --train_listfile $4 \
	  --eval_listfile $(W)/$(strip $5)/list.txt $(if $6,--reset_learning_rate --learning_rate $6) \
	  --max_iterations $7 --continue_from $2 >>$(LOG) 2>&1 || { tail -n 30 $(LOG); exit 1; }
	grep "^At iteration" $(LOG) | tail -n 1
	mv $(W)/$1/training/line_checkpoint $$@
.PHONY: $1
$1: $(W)/$1/line.checkpoint
endef

# $(call integer,FOLDER,CHECKPOINT,TRAINEDDATA): the integer model of a
# checkpoint, FOLDER/pelorix_jpn.traineddata.
define integer
$1/pelorix_jpn.traineddata: $2 $3
	$$(call begin,$(patsubst $(W)/%,%,$1): the integer model)
	mkdir -p $1
	lstmtraining --stop_training --convert_to_int --traineddata $3 --continue_from $2 \
	  --model_output $$@.part >>$(LOG) 2>&1
	mv $$@.part $$@
endef

# $(call float_again,FOLDER,INTEGER,[ADDED.unicharset]): an integer model made
# float again, with the characters of ADDED, for a step to continue from:
# FOLDER/pelorix_jpn.traineddata and its network FOLDER/pelorix_jpn.lstm.
define float_again
$1/pelorix_jpn.traineddata $1/pelorix_jpn.lstm &: $2 $3 $(W)/tools.txt
	$$(call begin,$(patsubst $(W)/%,%,$1): made float again)
	rm -rf $1.part
	mkdir -p $1.part
	tools=$$$$($(LM)/build-tool.sh 2>$(W)/tools.log) || { cat $(W)/tools.log; exit 1; }; \
	"$$$$tools/FloatModel" $2 $1.part/pelorix_jpn.traineddata $3
	combine_tessdata -e $1.part/pelorix_jpn.traineddata $1.part/pelorix_jpn.lstm >>$(LOG) 2>&1
	rm -rf $1
	mv $1.part $1
endef

# train-general: the general set at the rates the model carries; the added
# characters stay unread at those.
$(eval $(call train,train-general,$(EXTENDED)/Japanese.lstm,$(EXTENDED)/Japanese.traineddata,\
  $(W)/general/list.txt,general-held,,$(call pick,6200,5)))
# train-added-chars: the same at 0.0006, at which the added characters come in
# while what the model read well is kept (0.0002 had still not taught them
# after 3,100 lines).
$(eval $(call train,train-added-chars,$(W)/train-general/line.checkpoint,\
  $(EXTENDED)/Japanese.traineddata,$(W)/general/list.txt,general-held,0.0006,\
  $(call pick,$(ITERATIONS),5)))
# train-confused, settle-confused: the general and confused sets together at
# 0.0005, at which the readings swing from one checkpoint to the next; then at
# 0.0001, which settles them.
$(eval $(call train,train-confused,$(W)/train-added-chars/line.checkpoint,\
  $(EXTENDED)/Japanese.traineddata,$(W)/lists/general-and-confused.txt,confused-held,0.0005,\
  $(call pick,12000,5)))
$(eval $(call train,settle-confused,$(W)/train-confused/line.checkpoint,\
  $(EXTENDED)/Japanese.traineddata,$(W)/lists/general-and-confused.txt,confused-held,0.0001,\
  $(call pick,3000,5)))
$(eval $(call integer,$(W)/settle-confused,$(W)/settle-confused/line.checkpoint,\
  $(EXTENDED)/Japanese.traineddata))
# train-cad-screens, settle-cad-screens: the dark CAD screens, from
# settle-confused's integer model made float again (that model shipped, and
# these were trained from it).
$(eval $(call float_again,$(W)/train-cad-screens/float,$(W)/settle-confused/pelorix_jpn.traineddata))
$(eval $(call train,train-cad-screens,$(W)/train-cad-screens/float/pelorix_jpn.lstm,\
  $(W)/train-cad-screens/float/pelorix_jpn.traineddata,$(W)/cad-screens/list.txt,\
  cad-screens-held,0.0005,$(call pick,6000,5)))
$(eval $(call train,settle-cad-screens,$(W)/train-cad-screens/line.checkpoint,\
  $(W)/train-cad-screens/float/pelorix_jpn.traineddata,$(W)/cad-screens/list.txt,\
  cad-screens-held,0.0001,$(call pick,2000,5)))
$(eval $(call integer,$(W)/settle-cad-screens,$(W)/settle-cad-screens/line.checkpoint,\
  $(W)/train-cad-screens/float/pelorix_jpn.traineddata))

# grow-building-kanji: settle-cad-screens' integer model made float again with
# the building words' kanji it lacks (added_chars.py --building), which the
# clean print set brings.
GROWN := $(W)/grow-building-kanji
$(GROWN)/building.unicharset: $(W)/settle-cad-screens/pelorix_jpn.traineddata \
    $(LM)/added_chars.py $(LM)/drawing_chars.py
	$(call begin,grow-building-kanji)
	mkdir -p $(GROWN)
	$(LM)/added_chars.py $< $@.part --building
	mv $@.part $@
$(eval $(call float_again,$(GROWN)/float,$(W)/settle-cad-screens/pelorix_jpn.traineddata,\
  $(GROWN)/building.unicharset))
.PHONY: grow-building-kanji
grow-building-kanji: $(GROWN)/float/pelorix_jpn.lstm

# train-clean-print, settle-clean-print: the clean print set with the CAD
# screens, so that the dark screens are kept, at 0.0005 and then 0.0001.
# back-to-cad-screens: the CAD screens alone at 0.0001, which gives back what
# the clean print cost them.
$(eval $(call train,train-clean-print,$(GROWN)/float/pelorix_jpn.lstm,\
  $(GROWN)/float/pelorix_jpn.traineddata,$(W)/lists/clean-print-and-cad-screens.txt,\
  clean-print-held,0.0005,$(call pick,6000,5)))
$(eval $(call train,settle-clean-print,$(W)/train-clean-print/line.checkpoint,\
  $(GROWN)/float/pelorix_jpn.traineddata,$(W)/lists/clean-print-and-cad-screens.txt,\
  clean-print-held,0.0001,$(call pick,2000,5)))
$(eval $(call train,back-to-cad-screens,$(W)/settle-clean-print/line.checkpoint,\
  $(GROWN)/float/pelorix_jpn.traineddata,$(W)/cad-screens/list.txt,cad-screens-held,0.0001,\
  $(call pick,1500,5)))
$(eval $(call integer,$(W)/back-to-cad-screens,$(W)/back-to-cad-screens/line.checkpoint,\
  $(GROWN)/float/pelorix_jpn.traineddata))

# find-misread: back-to-cad-screens' model reads the probe; which characters
# it misreads, and as what (confusions.py), makes the misread sets.
$(W)/confusions.tsv: $(W)/probe/cut.txt $(W)/back-to-cad-screens/pelorix_jpn.traineddata \
    $(LM)/confusions.py $(LM)/compare_models.py
	$(call begin,find-misread)
	$(LM)/confusions.py $(W)/probe $(W)/back-to-cad-screens:pelorix_jpn $@.part --jobs 2
	mv $@.part $@
.PHONY: find-misread
find-misread: $(W)/confusions.tsv

# text-misread, text-misread-held: the clean print set's classes and text
# holding what was misread, from that model's characters.
$(W)/misread.tsv $(W)/misread-held.tsv: $(W)/%.tsv: $(W)/settings/%.text $(W)/confusions.tsv \
    $(W)/corpus/prose.txt $(W)/corpus/ui.txt $(TEXT_SCRIPTS)
	$(call begin,text-$*)
	$(LM)/make_lines.py $(W)/back-to-cad-screens/pelorix_jpn.traineddata $@.part \
	  --count $($*.lines) --seed $($*.seed) --corpus $(W)/corpus --hard $(W)/confusions.tsv
	$(if $(filter misread,$*),$(LM)/overlap.py $@.part)
	mv $@.part $@

# train-everyday, settle-everyday: everything but the general set, the
# everyday text and the misread set among it, from back-to-cad-screens'
# integer model made float again: everyday text keeps the common characters
# that the narrower sets let the model forget (金 read as 人駒, 雷 as 電).
$(eval $(call float_again,$(W)/train-everyday/float,$(W)/back-to-cad-screens/pelorix_jpn.traineddata))
$(eval $(call train,train-everyday,$(W)/train-everyday/float/pelorix_jpn.lstm,\
  $(W)/train-everyday/float/pelorix_jpn.traineddata,$(W)/lists/everyday-and-the-rest.txt,\
  misread-held,0.0005,$(call pick,20000,5)))
$(eval $(call train,settle-everyday,$(W)/train-everyday/line.checkpoint,\
  $(W)/train-everyday/float/pelorix_jpn.traineddata,$(W)/lists/everyday-and-the-rest.txt,\
  misread-held,0.0001,$(call pick,4000,5)))

# integer-model: the model the engine reads, WORK/pelorix_jpn.traineddata (and
# WORK/model/, a folder to read it from).
$(eval $(call integer,$(W)/model,$(W)/settle-everyday/line.checkpoint,\
  $(W)/train-everyday/float/pelorix_jpn.traineddata))
$(W)/pelorix_jpn.traineddata: $(W)/model/pelorix_jpn.traineddata
	$(call begin,integer-model)
	cp $< $@.part
	mv $@.part $@
.PHONY: integer-model
integer-model: $(W)/pelorix_jpn.traineddata

# held-out: the held-out sets read by Tesseract's Japanese and by the model,
# by class and look; the quick run's model, which has learnt nothing, must
# still read its lines.
HELD := $(call pick,general-held confused-held cad-screens-held clean-print-held misread-held,\
  general-held)
MODELS := $(call pick,$(W)/original:Japanese $(W)/model:pelorix_jpn,$(W)/model:pelorix_jpn)
$(W)/held-out.txt: $(W)/pelorix_jpn.traineddata $(foreach set,$(HELD),$(W)/$(set)/cut.txt) \
    $(LM)/held_out.py $(LM)/compare_models.py
	$(call begin,held-out)
	mkdir -p $(W)/original
	ln -sf $(JAPANESE) $(W)/original/Japanese.traineddata
	for set in $(HELD); do $(LM)/held_out.py $(W)/$$set $(MODELS); done | tee $@.part
	mv $@.part $@
.PHONY: held-out all
held-out: $(W)/held-out.txt

all: $(W)/pelorix_jpn.traineddata $(W)/held-out.txt

.PHONY: $(CHANGED_SETTINGS)
