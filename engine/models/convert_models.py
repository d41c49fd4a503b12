#!/usr/bin/python3
"""Makes the PP-OCR detector and direction classifier loadable by OpenCV 4.6.

    convert_models.py ASSETS_DIR OUT_DIR

The detector's Clip nodes take their bounds as inputs, which OpenCV 4.6 refuses:
they are rewritten with the bounds as attributes. The Add and BatchNormalization
after each of the detector's ConvTranspose nodes are folded into its weights and
bias: OpenCV 4.6 fuses them into the layer itself each time the network is set
up for a new input size, adding the bias once more each time, so that a network
fed a second size answered zeros; with nothing left to fuse there, one network
serves every size. The classifier computes the
shape of its last Reshape from its input at run time, which OpenCV 4.6 cannot
follow: its input is fixed to 1x3x48x192 and that shape becomes a constant.
Nothing else of either model changes; the folded detector's output differs
from the original's by rounding alone. The rewritten detector keeps its opset,
in which Clip has no attributes, so ONNX's checker would refuse it; OpenCV reads
the attributes all the same.
"""

import os
import sys

import numpy
import onnx
from onnx import helper, numpy_helper

DETECTOR = "ch_PP-OCRv4_det_infer.onnx"
CLASSIFIER = "ch_ppocr_mobile_v2.0_cls_infer.onnx"
CLASSIFIER_INPUT = (1, 3, 48, 192)


def constants(graph):
    """Values of the graph's initializers and Constant nodes, by output name."""
    values = {init.name: numpy_helper.to_array(init) for init in graph.initializer}
    for node in graph.node:
        if node.op_type == "Constant":
            for attribute in node.attribute:
                if attribute.name == "value":
                    values[node.output[0]] = numpy_helper.to_array(attribute.t)
    return values


def drop_unused(graph):
    """Removes Constant nodes and initializers no node reads any more."""
    while True:
        used = {name for node in graph.node for name in node.input}
        used.update(output.name for output in graph.output)
        dead = [node for node in graph.node
                if node.op_type == "Constant" and node.output[0] not in used]
        if not dead:
            break
        for node in dead:
            graph.node.remove(node)
    used = {name for node in graph.node for name in node.input}
    for init in [init for init in graph.initializer if init.name not in used]:
        graph.initializer.remove(init)


def fold_into_transposed_convolutions(graph):
    """Folds the chain of constant Add and BatchNormalization nodes after each
    ConvTranspose into its weights (C_in x C_out x kH x kW) and bias; returns
    how many nodes went."""
    values = constants(graph)

    def only_reader(name):
        readers = [node for node in graph.node if name in node.input]
        return readers[0] if len(readers) == 1 else None

    folded = 0
    for node in [node for node in graph.node if node.op_type == "ConvTranspose"]:
        if any(attribute.name == "group" and attribute.i != 1 for attribute in node.attribute):
            continue
        weights = values[node.input[1]].astype(numpy.float64)
        outputs = weights.shape[1]
        bias = (values[node.input[2]].astype(numpy.float64) if len(node.input) > 2
                else numpy.zeros(outputs))
        while True:
            after = only_reader(node.output[0])
            if after is None:
                break
            if (after.op_type == "Add" and after.input[1] in values
                    and values[after.input[1]].size == outputs):
                bias = bias + values[after.input[1]].astype(numpy.float64).reshape(-1)
            elif after.op_type == "BatchNormalization" and all(
                    name in values for name in after.input[1:5]):
                epsilon = next((attribute.f for attribute in after.attribute
                                if attribute.name == "epsilon"), 1e-5)
                gamma, beta, mean, variance = (values[name].astype(numpy.float64)
                                               for name in after.input[1:5])
                scale = gamma / numpy.sqrt(variance + epsilon)
                weights = weights * scale.reshape(1, -1, 1, 1)
                bias = (bias - mean) * scale + beta
            else:
                break
            node.output[0] = after.output[0]
            graph.node.remove(after)
            folded += 1
        prefix = node.output[0] + ".folded_"
        folded_weights = numpy_helper.from_array(weights.astype(numpy.float32), prefix + "w")
        folded_bias = numpy_helper.from_array(bias.astype(numpy.float32), prefix + "b")
        graph.initializer.extend([folded_weights, folded_bias])
        del node.input[1:]
        node.input.extend([folded_weights.name, folded_bias.name])
    return folded


def convert_detector(model):
    if fold_into_transposed_convolutions(model.graph) == 0:
        raise SystemExit("the detector has no ConvTranspose followed by Add or BatchNormalization:"
                         " not the model expected")
    values = constants(model.graph)
    rewritten = 0
    for node in model.graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = {}
        for name, index in (("min", 1), ("max", 2)):
            if len(node.input) > index and node.input[index]:
                bounds[name] = float(numpy.asarray(values[node.input[index]]).reshape(-1)[0])
        del node.input[1:]
        for name, value in bounds.items():
            node.attribute.append(helper.make_attribute(name, value))
        rewritten += 1
    if rewritten == 0:
        raise SystemExit("the detector has no Clip node with input bounds: not the model expected")
    drop_unused(model.graph)
    return model


def convert_classifier(model):
    graph = model.graph
    dims = graph.input[0].type.tensor_type.shape.dim
    for dim, value in zip(dims, CLASSIFIER_INPUT):
        dim.Clear()
        dim.dim_value = value
    reshapes = [node for node in graph.node if node.op_type == "Reshape"]
    matmuls = [node for node in graph.node if node.op_type == "MatMul"]
    if len(reshapes) != 1 or len(matmuls) != 1:
        raise SystemExit("the classifier has not one Reshape before one MatMul: not the model expected")
    weights = constants(graph)[matmuls[0].input[1]]
    shape = numpy_helper.from_array(numpy.array([CLASSIFIER_INPUT[0], weights.shape[0]],
                                                dtype=numpy.int64), "fixed_reshape_shape")
    graph.initializer.append(shape)
    reshapes[0].input[1] = shape.name
    # The nodes that computed the shape now lead nowhere.
    while True:
        used = {name for node in graph.node for name in node.input}
        used.update(output.name for output in graph.output)
        dead = [node for node in graph.node
                if node.op_type in ("Shape", "Cast", "Slice", "Concat", "Constant")
                and not any(output in used for output in node.output)]
        if not dead:
            break
        for node in dead:
            graph.node.remove(node)
    drop_unused(graph)
    return model


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    assets, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name, convert in ((DETECTOR, convert_detector), (CLASSIFIER, convert_classifier)):
        model = convert(onnx.load(os.path.join(assets, name)))
        if convert is convert_classifier:
            onnx.checker.check_model(model)
        target = os.path.join(out, name)
        onnx.save(model, target + ".part")
        os.replace(target + ".part", target)
        print(f"converted {name}")


if __name__ == "__main__":
    main()
